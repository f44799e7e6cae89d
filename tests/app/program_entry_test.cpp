#include "app/command_line.h"
#include "app/main_window.h"
#include "app/program.h"
#include "cpu/signals.h"
#include "host/headless/headless_host.h"
#include "tests/support/test_machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

using namespace tavelin;

namespace {

// Runs a test in a fresh working directory whose rom folder holds zero-filled images of the
// MZ-700 monitor ROM and the font, and goes back afterwards.
class Mz700WorkingDirectory {
public:
    Mz700WorkingDirectory() : path_(tavelin::testing::makeTemporaryDirectory()) {
        std::filesystem::create_directory(path_ / ImageFolderName);
        for (const char* name : {"MZ700.rom", "CGROM.fon"})
            std::ofstream(path_ / ImageFolderName / name, std::ios::binary)
                << std::string(4096, '\0');
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~Mz700WorkingDirectory() {
        std::filesystem::current_path(previous_);
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }

private:
    std::filesystem::path path_, previous_;
};

TEST(ProgramEntry, OpensTheWindowRunsUntilF10AndExitsWithZero) {
    Mz700WorkingDirectory directory;
    HeadlessHost host;
    host.pressKey(100, HostKey::F10);
    EXPECT_EQ(programEntry(host, "-s1 -7"), ExitNormal);
    EXPECT_EQ(host.windowTitle(), "Sharp MZ800 (Qrt.)");
    EXPECT_EQ(host.timerPeriodMs(), 500); // -s1 clamps to 2 per second
    EXPECT_FALSE(host.windowOpen());      // closed again at shutdown
    // The reset found its images in the rom folder of the working directory, the start-up
    // directory, and loaded the MZ-700 monitor: in MZ-800 mode MZ700a.rom would be missing.
    EXPECT_TRUE(host.warnings().empty());
}

// The repaint timer's period from the command line's rate: 1000 / rate ms, the rate clamped to
// 2 to 50 per second, 15 without -s.
TEST(ProgramEntry, TheRepaintTimerFollowsTheRefreshRate) {
    const std::pair<const char*, int> cases[] = {{"", 66},     {"-s15", 66}, {"-s50", 20},
                                                 {"-s99", 20}, {"-s2", 500}, {"-s1", 500},
                                                 {"-s7", 142}};
    for (auto [commandLine, periodMs] : cases) {
        HeadlessHost host;
        ASSERT_TRUE(createMainWindow(host, parseCommandLine(commandLine).refreshRate));
        EXPECT_EQ(host.timerPeriodMs(), periodMs) << "'" << commandLine << "'";
        destroyMainWindow(host);
    }
}

TEST(ProgramEntry, SessionTakesTheCommandLineAndRunsUntilF10) {
    HeadlessHost host;
    host.pressKey(100, HostKey::F10);
    Session session(host, parseCommandLine("-s1 -7"), std::filesystem::current_path());
    EXPECT_EQ(runSession(session), ExitNormal);
    EXPECT_EQ(host.timerPeriodMs(), 500); // -s1 clamps to 2 per second
    EXPECT_TRUE(session.machine->settings.mz700Mode);
    EXPECT_FALSE(host.windowOpen()); // closed again at shutdown
    EXPECT_EQ(session.machine->signals.pending & (SignalQuit | SignalReset), SignalQuit);
    EXPECT_EQ(session.links.imageFolder, std::filesystem::current_path() / "rom");
}

class NoDisplayHost : public HeadlessHost {
public:
    bool openMainWindow(std::string_view) override { return false; }
};

TEST(ProgramEntry, FailsWithNonZeroCodeWithoutAWindow) {
    NoDisplayHost host;
    ::testing::internal::CaptureStderr();
    int code = programEntry(host, "");
    std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(code, 0);
    EXPECT_NE(message.find("cannot open the main window"), std::string::npos);
    EXPECT_EQ(host.pumpCount(), 0u); // the machine never ran
}

// A file dropped onto the window reaches the session's tape deck, as the proposal of the next
// tape dialog.
TEST(ProgramEntry, SessionTakesADroppedFileForTheTapeDeck) {
    HeadlessHost host;
    Session session(host, parseCommandLine(""), Session::ImageFolder{"rom"});
    session.events.fileDropped("/tapes/GAME.MZF");
    EXPECT_EQ(session.links.tape.droppedFileName, "/tapes/GAME.MZF");
    EXPECT_EQ(session.links.tape.tapeFileName, "");
}

} // namespace
