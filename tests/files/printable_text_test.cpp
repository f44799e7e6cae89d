#include "files/printable_text.h"

#include <gtest/gtest.h>

#include <string>

using namespace tavelin;

namespace {

TEST(PrintableText, EveryByteOutsidePrintableAsciiIsWrittenInHex) {
    const std::pair<std::string, std::string> cases[] = {
        {"GAME 1.mzf ~!", "GAME 1.mzf ~!"},
        {"", ""},
        {"\x1B[2J", "\\x1B[2J"},
        {"\x1B]0;title\x07", "\\x1B]0;title\\x07"},
        {"\x9B"
         "31m",
         "\\x9B31m"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x1F\x20\x7E\x7F\xFF", "\\x1F ~\\x7F\\xFF"},
        {"caf\xC3\xA9\n", "caf\\xC3\\xA9\\x0A"},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(printableText(text), shown) << shown;
}

} // namespace
