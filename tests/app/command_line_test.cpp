#include "app/command_line.h"
#include "app/program_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tavelin;

namespace {

struct Case {
    const char* text;
    int refreshRate;
    bool mz700;
};

TEST(CommandLine, ReadsRateAndModeBySubstringSearch) {
    const Case cases[] = {
        {"", 15, false},                       // defaults: 1000 / 15 = 66 ms
        {"-s1", 2, false},                     // below 2 clamps up
        {"-s99", 50, false},                   // above 50 clamps down
        {"-s", 2, false},                      // no digits reads 0, clamped to 2
        {"-sabc", 2, false},                   //
        {"-s25", 25, false},                   //
        {"-s   30", 30, false},                // leading blanks allowed
        {"-s+40", 40, false},                  // a sign is allowed
        {"-s-7", 2, true},                     // negative clamps; "-7" is found inside it too
        {"-s12x", 12, false},                  // digits end at the first non-digit
        {"-s99999999999999999999", 50, false}, // huge values saturate, then clamp
        {"foo-s20bar", 20, false},             // glued to other text
        {"-7", 15, true},                      //
        {"x-7y", 15, true},                    // glued to other text
        {"-s10 -7", 10, true},                 //
        {"-7 -s 5", 5, true},                  //
        {"-s3 -s40", 3, false},                // the first occurrence counts
        {"--size=9", 2, false},                // a long option contains "-s" too
        {"-S20 /7", 15, false},                // case matters; other text is ignored
    };
    for (const Case& c : cases) {
        CommandLineOptions options = parseCommandLine(c.text);
        EXPECT_EQ(options.refreshRate, c.refreshRate) << "command line: " << c.text;
        EXPECT_EQ(options.mz700Mode, c.mz700) << "command line: " << c.text;
    }
}

TEST(CommandLine, JoinsArgumentsWithBlanks) {
    const char* argv[] = {"Tavelin", "-s", "20", "-7"};
    EXPECT_EQ(joinArguments(4, argv), "-s 20 -7");
    EXPECT_EQ(parseCommandLine(joinArguments(4, argv)).refreshRate, 20);
    EXPECT_EQ(joinArguments(1, argv), "");
}

// "--help" and "--version" are whole words that the substring reading ignores: neither holds "-s"
// or "-7", so with them the options read as without them.
TEST(CommandLine, HelpAndVersionAreWholeWordsThatTheOptionsIgnore) {
    struct InfoCase {
        std::vector<const char*> words;
        InfoRequest request;
    };
    const InfoCase cases[] = {
        {{}, InfoRequest::None},
        {{"--help"}, InfoRequest::Help},
        {{"--version"}, InfoRequest::Version},
        {{"-s20", "--version", "--help"}, InfoRequest::Version}, // the first one counts
        {{"-7", "--help"}, InfoRequest::Help},
        {{"--helpme", "x--version", "--HELP", "-help"}, InfoRequest::None},
    };
    for (const InfoCase& c : cases) {
        std::vector<const char*> argv{"Tavelin"};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        int argc = static_cast<int>(argv.size());
        std::string text = joinArguments(argc, argv.data());
        EXPECT_EQ(findInfoRequest(argc, argv.data()), c.request) << text;
    }
    for (const char* text : {"--help", "--version", "--help --version"}) {
        CommandLineOptions options = parseCommandLine(text);
        EXPECT_EQ(options.refreshRate, 15) << text;
        EXPECT_FALSE(options.mz700Mode) << text;
    }
    CommandLineOptions both = parseCommandLine("--version -s30 --help -7");
    EXPECT_EQ(both.refreshRate, 30);
    EXPECT_TRUE(both.mz700Mode);
}

} // namespace
