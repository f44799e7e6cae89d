// The headless machine for a long run of emulated time, unthrottled, with a program that keeps
// every part of the machine busy (tests/programs/long_run.asm) while the repaint timer presents
// its picture: its memory stays flat, and at exit the RAM disk and floppy images hold exactly
// what the program wrote, and the screenshot is written. Three emulated minutes here;
// scripts/long-run gives it two hours (TAVELIN_LONG_RUN_MS) under the sanitizers.
#include "tool_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tavelin::tools;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t FloppySize = 327'680;
constexpr size_t SectorSize = 256;
constexpr size_t BankSize = 65'536;
constexpr size_t Banks = 4;

// Track t, side 0, sector s (from 1) in the image.
constexpr size_t sectorOffset(size_t t, size_t s) {
    return ((t * 2) * 16 + s - 1) * SectorSize;
}

uint32_t emulatedMs() {
    const char* ms = std::getenv("TAVELIN_LONG_RUN_MS");
    return ms ? static_cast<uint32_t>(std::strtoul(ms, nullptr, 10)) : 3 * 60 * 1000;
}

// The resident memory of a running process in KB, or 0 once it is gone.
long residentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

struct Sample {
    double seconds; // host time since the start
    long kb;
};

// Runs the headless machine in dir for ms of emulated time and samples its resident memory over
// the run. The exit code, or -1.
int runSampled(const fs::path& dir, uint32_t ms, std::vector<Sample>& samples) {
    std::string runMs = std::to_string(ms);
    pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        int log = open("run.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        execl(HEADLESS_PATH, HEADLESS_PATH, "--run-ms", runMs.c_str(), "--speed-report",
              "--screenshot", "screen.png", static_cast<char*>(nullptr));
        _exit(127);
    }
    auto start = std::chrono::steady_clock::now();
    // A sample every millisecond, or every 7.2 ms in the two-hour run: reading the process's
    // status costs little, and even a short run of a release build gives hundreds of samples.
    auto interval = std::chrono::microseconds(std::max<uint32_t>(ms / 1000, 1000));
    int status = 0;
    for (;;) {
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) break;
        long kb = residentKb(child);
        std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        if (kb > 0) samples.push_back({elapsed.count(), kb});
        std::this_thread::sleep_for(interval);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

uint8_t floppyPattern(size_t i) {
    return static_cast<uint8_t>(i % 251);
}

uint8_t ramDiskPattern(size_t i) {
    return static_cast<uint8_t>(i * 7);
}

TEST(LongRun, KeepsItsMemoryFlatAndWritesItsImagesRight) {
    ScratchDirectory dir;
    fs::path rom = dir.path() / "rom";
    fs::create_directory(rom);
    Bytes monitor = readBytes(fs::path(TAVELIN_PROGRAMS_DIR) / "long_run.bin");
    ASSERT_FALSE(monitor.empty()) << "long_run.bin was not assembled";
    monitor.resize(4096, 0x00);
    writeBytes(rom / "MZ700a.rom", monitor);
    writeBytes(rom / "9Z_504M.rom", Bytes(8192, 0x00));
    writeBytes(rom / "CGROM.fon", Bytes(4096, 0x00));
    Bytes floppy(FloppySize);
    for (size_t i = 0; i < floppy.size(); ++i) floppy[i] = floppyPattern(i);
    writeBytes(rom / "FDisk.bin", floppy);
    Bytes ramDisk(Banks * BankSize);
    for (size_t i = 0; i < ramDisk.size(); ++i) ramDisk[i] = ramDiskPattern(i);
    writeBytes(rom / "RDisk.bin", ramDisk);

    const uint32_t ms = emulatedMs();
    std::vector<Sample> samples;
    ASSERT_EQ(runSampled(dir.path(), ms, samples), 0) << readBytes(dir.path() / "run.log").size();
    Bytes log = readBytes(dir.path() / "run.log");
    std::printf("  %s", std::string(log.begin(), log.end()).c_str());

    // Memory: after the first tenth of the run (start-up, the images loaded) it grows no more
    // until the last tenth, where the run ends and writes its files.
    ASSERT_GE(samples.size(), 20u);
    const size_t settledAt = samples.size() / 10, endingAt = samples.size() * 9 / 10;
    long peak = 0;
    for (size_t i = settledAt; i < endingAt; ++i) peak = std::max(peak, samples[i].kb);
    std::printf("  resident memory: %ld KB at %.1f s, %ld KB at %.1f s, at most %ld KB until "
                "%.1f s, %ld KB at %.1f s (%zu samples)\n",
                samples.front().kb, samples.front().seconds, samples[settledAt].kb,
                samples[settledAt].seconds, peak, samples[endingAt].seconds, samples.back().kb,
                samples.back().seconds, samples.size());
    EXPECT_LE(peak - samples[settledAt].kb, 1024) << "the resident memory grew by more than 1 MB";

    // The printout: one byte per finished pass, its count.
    Bytes printed = readBytes(rom / "PRNfile.bin");
    const size_t passes = printed.size();
    std::printf("  %zu passes in %u emulated ms\n", passes, ms);
    ASSERT_GT(passes, ms / 1000u); // several passes a second
    for (size_t i = 0; i < passes; ++i) {
        if (printed[i] != static_cast<uint8_t>(i + 1)) {
            ADD_FAILURE() << "printed byte " << i << " is " << int(printed[i]);
            break;
        }
    }
    // A pass that the end interrupted may have written its count before it was printed.
    auto countIsRight = [passes](const uint8_t* bytes) {
        size_t count = bytes[0] | bytes[1] << 8;
        return count == (passes & 0xFFFF) || count == ((passes + 1) & 0xFFFF);
    };

    Bytes ramAfter = readBytes(rom / "RDisk.bin");
    ASSERT_EQ(ramAfter.size(), ramDisk.size());
    Bytes expectedRam = ramDisk;
    for (size_t bank = 0; bank < Banks; ++bank) {
        uint8_t* b = ramAfter.data() + bank * BankSize;
        EXPECT_TRUE(countIsRight(b)) << "bank " << bank;
        EXPECT_EQ(b[2], 0) << "the error flag in bank " << bank;
        uint8_t* e = expectedRam.data() + bank * BankSize;
        std::copy(b, b + 2, e);
        e[2] = 0;
        for (size_t i = 0; i < 256; ++i) e[0x100 + i] = static_cast<uint8_t>(bank * 16 + i);
    }
    EXPECT_TRUE(ramAfter == expectedRam) << "the RAM disk holds more than the program wrote";

    Bytes floppyAfter = readBytes(rom / "FDisk.bin");
    ASSERT_EQ(floppyAfter.size(), FloppySize);
    Bytes expectedFloppy = floppy;
    uint8_t* counted = floppyAfter.data() + sectorOffset(5, 1);
    EXPECT_TRUE(countIsRight(counted));
    EXPECT_EQ(counted[2], 0) << "the error flag on the floppy";
    uint8_t* e = expectedFloppy.data() + sectorOffset(5, 1);
    std::copy(counted, counted + 2, e);
    e[2] = 0;
    for (size_t i = 3; i < 256; ++i) e[i] = static_cast<uint8_t>(i);
    for (size_t s = 1; s <= 16; ++s)
        for (size_t i = 0; i < 256; ++i)
            expectedFloppy[sectorOffset(6, s) + i] = static_cast<uint8_t>(255 - i + s);
    EXPECT_TRUE(floppyAfter == expectedFloppy) << "the floppy holds more than the program wrote";
    // The picture of the end, as a PNG of the whole window.
    Bytes png = readBytes(dir.path() / "screen.png");
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(png[16] << 24 | png[17] << 16 | png[18] << 8 | png[19], 660);
    EXPECT_EQ(png[20] << 24 | png[21] << 16 | png[22] << 8 | png[23], 420);
    EXPECT_EQ(folderEntries(rom),
              (std::vector<std::string>{"9Z_504M.rom", "CGROM.fon", "FDisk.bin", "MZ700a.rom",
                                        "PRNfile.bin", "RDisk.bin"}));
}

} // namespace
