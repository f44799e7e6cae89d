#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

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

// The documented-flags exerciser as the machine's ROM images (tests/programs/zexdoc_boot.asm):
// the machine boots through its reset, copies the exerciser into RAM and runs it, printing its
// text to the printer file. Its first test ends after 2.26 G T-states, about 611 emulated
// seconds; by 640 the second has printed its name.
TEST(TavelinHeadless, RunsTheExerciserFromItsRomsAndPrintsItsFirstResult) {
    std::string pattern = std::filesystem::temp_directory_path() / "tavelin-tools-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    std::filesystem::path directory = name.data();
    std::filesystem::copy(ZEXDOC_ROM_FOLDER, directory / "rom");

    Result r = run("cd '" + directory.string() + "' && " HEADLESS_PATH " --run-ms 640000");
    EXPECT_EQ(r.exitCode, 0);
    std::ifstream file(directory / "rom" / "PRNfile.bin", std::ios::binary);
    std::string printed{std::istreambuf_iterator<char>(file), {}};
    EXPECT_EQ(printed, "Z80 instruction exerciser\n\r"
                       "<adc,sbc> hl,<bc,de,hl,sp>....  OK\n\r"
                       "add hl,<bc,de,hl,sp>..........");
    std::filesystem::remove_all(directory);
}

#ifdef DESKTOP_PATH
TEST(Tavelin, WithoutADisplaySaysSoAndExitsWithTwo) {
    Result r = run("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " DESKTOP_PATH " 2>&1");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("no display is available"), std::string::npos) << r.output;
}
#endif

} // namespace
