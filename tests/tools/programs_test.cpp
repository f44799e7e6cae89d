#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

#include <gtest/gtest.h>

namespace {

struct Result {
    int exitCode;
    std::string output;
};

// Runs a command line through the shell and collects its standard output and exit code.
Result run(const std::string& command) {
    Result result{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.output.append(buffer.data(), n);
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(Tapestat, WithoutArgumentPrintsBannerAndUsageAndExitsWithOne) {
    Result r = run(TAPESTAT_PATH);
    EXPECT_EQ(r.exitCode, 1);
    const std::string banner = "\nTapestat ver. 1.0    ";
    EXPECT_EQ(r.output.substr(0, banner.size()), banner);
    const std::string usage = "\n\nusage: Tapestat filename\n\nexample: Tapestat TEST.mzf\n\n";
    ASSERT_GE(r.output.size(), usage.size());
    EXPECT_EQ(r.output.substr(r.output.size() - usage.size()), usage);
}

TEST(TavelinHeadless, RunsForTheRequestedEmulatedTimeAndExitsWithZero) {
    Result r = run(std::string(HEADLESS_PATH) + " --run-ms 200 --speed-report");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.output.find("emulated 0.200 s"), std::string::npos) << r.output;
}

TEST(TavelinHeadless, RejectsBadOptionsWithAMessage) {
    const char* bad[] = {" --bogus", " --run-ms", " --run-ms ten", " --run-ms -5"};
    for (const char* options : bad) {
        Result r = run(std::string(HEADLESS_PATH) + options + " 2>&1");
        EXPECT_EQ(r.exitCode, 2) << options;
        EXPECT_NE(r.output.find("Tavelin-headless:"), std::string::npos) << options;
    }
}

#ifdef DESKTOP_PATH
TEST(Tavelin, WithoutADisplaySaysSoAndExitsWithTwo) {
    Result r = run("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " DESKTOP_PATH " 2>&1");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("no display is available"), std::string::npos) << r.output;
}
#endif

} // namespace
