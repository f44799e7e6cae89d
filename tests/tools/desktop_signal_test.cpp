// The desktop program ended by a termination signal while a modal window holds it: the tape's
// file dialog or its warning box. The window goes as if the user had cancelled it, a box asked
// for afterwards does not hold the program up, the machine stops and writes its disk images
// back, and the program exits with 128 plus the signal's number; a second signal does not end it
// before the write-back.
#include "tool_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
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
using Clock = std::chrono::steady_clock;

// The patched tape routines the test program calls once it has changed the RAM disk.
constexpr uint16_t ReadHeader = 0x04D8; // opens the file dialog
constexpr uint16_t WriteData = 0x0475;  // with no tape file named, shows the warning box

// A RAM disk of one 64 KB bank whose bytes are not 0xFF, the blank disk's.
Bytes oldRamDisk() {
    Bytes bytes(65'536);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    return bytes;
}

pid_t startDesktop(const fs::path& dir) {
    pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        int file = open("output.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(file, STDOUT_FILENO);
        dup2(file, STDERR_FILENO);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(DESKTOP_PATH, DESKTOP_PATH, static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

// What the program wrote on its standard output and error.
std::string output(const fs::path& dir) {
    Bytes bytes = readBytes(dir / "output.txt");
    return {bytes.begin(), bytes.end()};
}

// Waits up to the deadline for the child to end; false, after killing it, when it did not.
bool waitForEnd(pid_t child, int& status, Clock::time_point deadline) {
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

struct Case {
    const char* name;
    uint16_t routine;
    std::vector<int> signals; // sent 100 ms apart
};

// Runs the program on the case's routine, signals it once the window is open, and checks how it
// ended and the RAM disk it left.
void runCase(const Case& c, const Bytes& program) {
    ScratchDirectory dir;
    fs::path rom = dir.path() / "rom";
    fs::create_directory(rom);
    Bytes monitor = program;
    monitor.resize(4096, 0x00);
    monitor[0xFFE] = static_cast<uint8_t>(c.routine);
    monitor[0xFFF] = static_cast<uint8_t>(c.routine >> 8);
    writeBytes(rom / "MZ700a.rom", monitor);
    writeBytes(rom / "9Z_504M.rom", Bytes(8192, 0x00));
    writeBytes(rom / "CGROM.fon", Bytes(4096, 0x00));
    writeBytes(rom / "RDisk.bin", oldRamDisk());

    pid_t child = startDesktop(dir.path());
    auto deadline = Clock::now() + std::chrono::seconds(10);
    int status = 0;
    // The program prints 'T' just before it calls the routine.
    while (readBytes(rom / "PRNfile.bin").empty() && Clock::now() < deadline &&
           waitpid(child, &status, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (readBytes(rom / "PRNfile.bin") != Bytes{'T'}) {
        waitForEnd(child, status, Clock::now());
        FAIL() << "the program did not reach the tape routine\n" << output(dir.path());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the window opens
    for (int signal : c.signals) {
        kill(child, signal);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    bool ended = waitForEnd(child, status, Clock::now() + std::chrono::seconds(10));
    ASSERT_TRUE(ended) << "the program did not end\n" << output(dir.path());
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n"
                                   << output(dir.path());
    EXPECT_EQ(WEXITSTATUS(status), 128 + c.signals.front()) << output(dir.path());
    // The box the program asks for after the routine comes after the signal: not shown, it is
    // written to standard error.
    EXPECT_NE(output(dir.path()).find("warning box \"Chyba!\""), std::string::npos)
        << output(dir.path());
    Bytes expected = oldRamDisk();
    std::copy_n("NEW", 3, expected.begin());
    EXPECT_EQ(readBytes(rom / "RDisk.bin"), expected) << "the RAM disk was not written back";
}

TEST(DesktopSignal, ClosesTheOpenWindowAndEndsTheRunWithTheImagesWrittenBack) {
    const Case cases[] = {
        {"file dialog, SIGTERM", ReadHeader, {SIGTERM}},
        {"file dialog, SIGINT twice", ReadHeader, {SIGINT, SIGINT}},
        {"file dialog, SIGHUP then SIGTERM", ReadHeader, {SIGHUP, SIGTERM}},
        {"warning box, SIGTERM", WriteData, {SIGTERM}},
        {"warning box, SIGINT twice", WriteData, {SIGINT, SIGINT}},
    };
    Bytes program = readBytes(fs::path(TAVELIN_PROGRAMS_DIR) / "tape_after_ram_disk.bin");
    ASSERT_FALSE(program.empty()) << "tape_after_ram_disk.bin was not assembled";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runCase(c, program);
    }
}

} // namespace
