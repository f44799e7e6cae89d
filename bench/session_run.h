#pragma once

// One run of the desktop program's session on a headless host, in a start-up directory of its
// own: the ROM images of a folder (the free ROM set, the exerciser's) or a test program as the
// monitor ROM. The run ends as a user ends it, with F10 at the given emulated time, and reports
// what it took and what it did.
#include "app/command_line.h"
#include "app/program.h"
#include "bench/counted_host.h"
#include "tests/support/free_rom_set.h"
#include "tests/support/test_machine.h"
#include "tests/support/text_screen.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace tavelin::bench {

struct SessionRun {
    double hostSeconds = 0; // elapsed
    double cpuSeconds = 0;  // this process's CPU time
    uint64_t tStates = 0;   // emulated T-states
    int timerPeriodMs = 0;
    uint32_t timerTicks = 0;
    uint32_t presentations = 0;
    std::string textScreen; // the MZ-700 text screen at the end
    uint16_t pc = 0;        // the program counter at the end
};

inline double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

class RunFolder {
public:
    // The free ROM set, as built.
    struct FreeRomSet {};
    explicit RunFolder(FreeRomSet) : path_(testing::makeTemporaryDirectory()) {
        try {
            std::filesystem::create_directory(path_ / ImageFolderName);
            testing::installFreeRomSet(path_ / ImageFolderName);
            ready_ = true;
        } catch (const std::runtime_error&) {
        }
    }
    // A test program as the monitor ROM, with an empty upper ROM and an empty font.
    explicit RunFolder(const std::string& program) : path_(testing::makeTemporaryDirectory()) {
        std::filesystem::create_directory(path_ / ImageFolderName);
        std::optional<std::vector<uint8_t>> monitor = testing::assembledProgram(program);
        ready_ = monitor.has_value();
        if (!monitor) return;
        write("MZ700a.rom", *monitor, 4096);
        write("9Z_504M.rom", {}, 8192);
        write("CGROM.fon", {}, 4096);
    }
    // The ROM images of a folder, as they are.
    struct Copy {};
    RunFolder(Copy, const std::filesystem::path& romFolder)
        : path_(testing::makeTemporaryDirectory()) {
        std::error_code error;
        std::filesystem::copy(romFolder, path_ / ImageFolderName, error);
        ready_ = !error;
    }
    ~RunFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    bool ready() const { return ready_; }
    const std::filesystem::path& path() const { return path_; }

    // A run of runMs emulated milliseconds with the desktop program's command line; inspect, if
    // given, sees the machine at the end.
    SessionRun run(uint32_t runMs, HeadlessHost::ClockKind clock = HeadlessHost::ClockKind::Virtual,
                   const std::string& commandLine = "",
                   const std::function<void(const Machine&)>& inspect = {}) const {
        CountedHost host(clock);
        host.pressKey(runMs, HostKey::F10);
        Session session(host, parseCommandLine(commandLine), path_);
        SessionRun result;
        auto start = std::chrono::steady_clock::now();
        double cpuStart = processCpuSeconds();
        runSession(session);
        result.cpuSeconds = processCpuSeconds() - cpuStart;
        result.hostSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const Machine& m = *session.machine;
        result.tStates = uint64_t{m.scheduler.tStateClock} + m.cpu.sliceTStates;
        result.timerPeriodMs = host.timerPeriodMs();
        result.timerTicks = host.timerTicks();
        result.presentations = host.presentations();
        result.textScreen = testing::textScreen(m);
        result.pc = m.cpu.PC;
        if (inspect) inspect(m);
        benchmark::DoNotOptimize(m.video.frames.A[0]);
        return result;
    }

private:
    void write(const char* name, std::vector<uint8_t> bytes, size_t size) {
        bytes.resize(size);
        std::ofstream(path_ / ImageFolderName / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
    }

    std::filesystem::path path_;
    bool ready_ = false;
};

// Whether the repaint timer ticked through the whole run of runMs. A tick comes at the first
// event pump after its time, and the next is due a period after that: the ticks come at least
// at half the timer's rate.
inline bool ticksThrough(const SessionRun& run, uint32_t runMs) {
    return run.timerPeriodMs > 0 &&
           run.timerTicks >= runMs / (2 * static_cast<uint32_t>(run.timerPeriodMs));
}

} // namespace tavelin::bench
