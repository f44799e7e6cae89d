#include "core/machine.h"
#include "core/run_state.h"
#include "core/settings.h"
#include "host/headless/headless_host.h"

#include <gtest/gtest.h>

using namespace tavelin;

namespace {

TEST(ProgramEntry, OpensTheWindowRunsUntilF10AndExitsWithZero) {
    HeadlessHost host;
    host.pressKey(100, HostKey::F10);
    EXPECT_EQ(programEntry(host, "-s1 -7"), ExitNormal);
    EXPECT_EQ(host.windowTitle(), "Sharp MZ800 (Qrt.)");
    EXPECT_EQ(host.timerPeriodMs(), 500); // -s1 clamps to 2 per second
    EXPECT_TRUE(Mz700Setting);
    EXPECT_FALSE(host.windowOpen()); // closed again at shutdown
    EXPECT_EQ(RunState, RunStateValue::QuitRequested);
    EXPECT_EQ(StartupDirectory, std::filesystem::current_path());
    Mz700Setting = false;
    RefreshRate = DefaultRefreshRate;
}

class NoDisplayHost : public HeadlessHost {
public:
    bool openMainWindow(std::string_view) override { return false; }
};

TEST(ProgramEntry, FailsWithNonZeroCodeWithoutAWindow) {
    NoDisplayHost host;
    testing::internal::CaptureStderr();
    int code = programEntry(host, "");
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(code, 0);
    EXPECT_NE(message.find("cannot open the main window"), std::string::npos);
    EXPECT_EQ(host.pumpCount(), 0u); // the machine never ran
}

} // namespace
