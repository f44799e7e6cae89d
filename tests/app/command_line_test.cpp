#include "app/command_line.h"

#include <gtest/gtest.h>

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

} // namespace
