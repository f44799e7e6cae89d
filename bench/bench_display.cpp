// The whole machine, headless and unthrottled, as a multiple of real time: a program that fills
// the 320 x 200 x 16 screen over and over (fill_screen_loop), next to the machine running the
// documented-flags exerciser from its ROMs and next to the same copying loop with RAM as its
// target (cpu_loop). The three run in turn, so that all see the same host load, and the report
// gives their speeds and the drawing run's share of the other two.
#include "app/command_line.h"
#include "app/program.h"
#include "bench/checked_main.h"
#include "host/headless/headless_host.h"
#include "tests/support/test_machine.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

using namespace tavelin;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t RunMs = 10'000; // emulated time of one run

// A start-up directory whose rom folder holds the program as the monitor ROM, an empty upper ROM
// and an empty font.
class RunFolder {
public:
    explicit RunFolder(const std::string& program) : path_(testing::makeTemporaryDirectory()) {
        fs::create_directory(path_ / ImageFolderName);
        std::optional<std::vector<uint8_t>> monitor = testing::assembledProgram(program);
        ready_ = monitor.has_value();
        if (!monitor) return;
        write("MZ700a.rom", *monitor, 4096);
        write("9Z_504M.rom", {}, 8192);
        write("CGROM.fon", {}, 4096);
    }
    // The ROM images of a folder, as they are.
    struct Copy {};
    RunFolder(Copy, const fs::path& romFolder) : path_(testing::makeTemporaryDirectory()) {
        std::error_code error;
        fs::copy(romFolder, path_ / ImageFolderName, error);
        ready_ = !error;
    }
    ~RunFolder() {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    bool ready() const { return ready_; }

    // Seconds of host time for one run of RunMs.
    double run() const {
        HeadlessHost host;
        host.pressKey(RunMs, HostKey::F10);
        Session session(host, parseCommandLine(""), path_);
        auto start = std::chrono::steady_clock::now();
        runSession(session);
        std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize(session.machine->video.frames.A[0]);
        return elapsed.count();
    }

private:
    void write(const char* name, std::vector<uint8_t> bytes, size_t size) {
        bytes.resize(size);
        std::ofstream(path_ / ImageFolderName / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
    }

    fs::path path_;
    bool ready_ = false;
};

void drawingAgainstExerciser(benchmark::State& state) {
    RunFolder drawing("fill_screen_loop");
    RunFolder exerciser(RunFolder::Copy{}, ZEXDOC_ROM_FOLDER);
    RunFolder processor("cpu_loop");
    if (!drawing.ready() || !exerciser.ready() || !processor.ready()) {
        state.SkipWithError("the benchmark programs were not assembled");
        return;
    }
    double drawingSeconds = 0, exerciserSeconds = 0, processorSeconds = 0;
    for (auto _ : state) {
        exerciserSeconds += exerciser.run();
        processorSeconds += processor.run();
        drawingSeconds += drawing.run();
    }
    double emulated = static_cast<double>(state.iterations()) * RunMs / 1000.0;
    state.counters["exerciser_x_realtime"] = emulated / exerciserSeconds;
    state.counters["cpu_x_realtime"] = emulated / processorSeconds;
    state.counters["draw_x_realtime"] = emulated / drawingSeconds;
    state.counters["draw/exerciser"] = exerciserSeconds / drawingSeconds;
    state.counters["draw/cpu"] = processorSeconds / drawingSeconds;
}

BENCHMARK(drawingAgainstExerciser)
    ->Name("Machine/FillScreenAgainstExerciser")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    return tavelin::bench::runBenchmarks(argc, argv);
}
