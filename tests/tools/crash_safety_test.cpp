// The headless machine killed with SIGKILL at random moments, many of them while it writes its
// disk images back at exit: afterwards every image file holds either its old contents or its
// new ones, whole, never a mixture or a cut file.
#include "tool_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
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

const char* const Images[] = {"RDisk.bin", "FDisk.bin", "QDisk.bin"};

// The RAM disk is large, 64 banks (4 MB), so that writing it back takes a while: its first 16
// banks come from the machine, the other 48 are copied from the old file.
Bytes oldImage(const std::string& name) {
    size_t size = name == "RDisk.bin" ? 64 * 65'536 : name == "FDisk.bin" ? 327'680 : 61'455;
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + (i >> 12));
    return bytes;
}

// Starts the machine in dir for 20 emulated ms, or for ten minutes in real time, or the desktop
// program without a screen; its output goes to /dev/null.
enum class RunLength { Short, Long, Desktop };

pid_t startMachine(const fs::path& dir, RunLength length = RunLength::Short) {
    pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        if (length == RunLength::Short)
            execl(HEADLESS_PATH, HEADLESS_PATH, "--run-ms", "20", static_cast<char*>(nullptr));
        else if (length == RunLength::Long)
            execl(HEADLESS_PATH, HEADLESS_PATH, "--run-ms", "600000", "--real-time",
                  static_cast<char*>(nullptr));
#ifdef DESKTOP_PATH
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(DESKTOP_PATH, DESKTOP_PATH, static_cast<char*>(nullptr));
#endif
        _exit(127);
    }
    return child;
}

// Whether the temporary file of a write-back is in the folder: of the image named, or of any.
bool writingBack(const fs::path& rom, const std::string& image = "") {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(rom, error)) {
        std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".tmp" && name.rfind(image, 0) == 0) return true;
    }
    return false;
}

class CrashSafetyTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(rom());
        Bytes monitor = readBytes(fs::path(TAVELIN_PROGRAMS_DIR) / "disk_changes.bin");
        ASSERT_FALSE(monitor.empty()) << "disk_changes.bin was not assembled";
        monitor.resize(4096, 0x00);
        writeBytes(rom() / "MZ700a.rom", monitor);
        writeBytes(rom() / "9Z_504M.rom", Bytes(8192, 0x00));
        writeBytes(rom() / "CGROM.fon", Bytes(4096, 0x00));
    }

    fs::path rom() const { return dir.path() / "rom"; }

    void writeOldImages() {
        for (const char* name : Images) writeBytes(rom() / name, oldImage(name));
    }

    ScratchDirectory dir;
};

TEST_F(CrashSafetyTest, AKilledWriteBackLeavesEveryImageOldOrNewAndWhole) {
    // A whole run first: the new contents, and how long a run takes.
    writeOldImages();
    auto start = Clock::now();
    pid_t child = startMachine(dir.path());
    int status = 0;
    waitpid(child, &status, 0);
    auto runTime = Clock::now() - start;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::map<std::string, Bytes> oldBytes, newBytes;
    for (const char* name : Images) {
        oldBytes[name] = oldImage(name);
        newBytes[name] = readBytes(rom() / name);
        ASSERT_NE(newBytes[name], oldBytes[name]) << name << " was not changed by the run";
    }

    // Kills in turn at a random moment of a run, and at a random moment after the temporary
    // file of each image's write-back appeared (the RAM disk first, then the quick disk, then
    // the floppy).
    std::mt19937 random(20240611);
    constexpr int Kills = 40;
    std::map<std::string, std::map<std::string, int>> outcomes;
    int duringWriteBack = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        writeOldImages();
        for (const auto& entry : fs::directory_iterator(rom()))
            if (entry.path().extension() == ".tmp") fs::remove(entry.path());
        const char* waitFor[] = {nullptr, "RDisk.bin", "QDisk.bin", "FDisk.bin"};
        const char* image = waitFor[kill % 4];
        bool waitForWriteBack = image != nullptr;
        auto delay =
            std::chrono::duration_cast<std::chrono::microseconds>(runTime) *
            std::uniform_real_distribution<double>(0.0, waitForWriteBack ? 0.1 : 1.2)(random);
        pid_t child = startMachine(dir.path());
        auto from = Clock::now();
        if (waitForWriteBack) {
            while (!writingBack(rom(), image) && Clock::now() - from < 10 * runTime &&
                   waitpid(child, &status, WNOHANG) == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            from = Clock::now();
        }
        std::this_thread::sleep_for(delay - (Clock::now() - from));
        if (writingBack(rom())) ++duringWriteBack;
        ::kill(child, SIGKILL);
        waitpid(child, &status, 0);

        for (const char* name : Images) {
            Bytes now = readBytes(rom() / name);
            const char* outcome = now == oldBytes[name]   ? "old"
                                  : now == newBytes[name] ? "new"
                                                          : "neither";
            ++outcomes[name][outcome];
            EXPECT_NE(std::string(outcome), "neither")
                << name << " after kill " << kill << " holds " << now.size() << " bytes";
        }
    }
    for (const char* name : Images)
        std::printf("  %s: %d old, %d new, %d neither\n", name, outcomes[name]["old"],
                    outcomes[name]["new"], outcomes[name]["neither"]);
    std::printf("  %d of %d kills while a write-back was under way\n", duringWriteBack, Kills);
    EXPECT_GT(duringWriteBack, 0) << "no kill came during a write-back";
}

// SIGINT, SIGTERM and SIGHUP stop a run, and the desktop program, the way closing the window
// does: the machine writes its images back, and the exit code tells which signal ended it.
TEST_F(CrashSafetyTest, ATerminationSignalStopsTheRunAndSavesEveryImage) {
    writeOldImages();
    int status = 0;
    waitpid(startMachine(dir.path()), &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::map<std::string, Bytes> newBytes;
    for (const char* name : Images) newBytes[name] = readBytes(rom() / name);

    struct Case {
        RunLength program;
        int signal;
    };
    std::vector<Case> cases = {
        {RunLength::Long, SIGINT}, {RunLength::Long, SIGTERM}, {RunLength::Long, SIGHUP}};
#ifdef DESKTOP_PATH
    cases.push_back({RunLength::Desktop, SIGINT});
    cases.push_back({RunLength::Desktop, SIGTERM});
#endif
    for (auto [program, signal] : cases) {
        writeOldImages();
        pid_t child = startMachine(dir.path(), program);
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the images are changed
        ASSERT_EQ(waitpid(child, &status, WNOHANG), 0) << "the run ended by itself";
        kill(child, signal);
        auto deadline = Clock::now() + std::chrono::seconds(10);
        while (waitpid(child, &status, WNOHANG) == 0 && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (Clock::now() >= deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "signal " << signal << " did not stop the run";
            continue;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal) << signal;
        for (const char* name : Images)
            EXPECT_EQ(readBytes(rom() / name), newBytes[name]) << name << " after " << signal;
    }
}

} // namespace
