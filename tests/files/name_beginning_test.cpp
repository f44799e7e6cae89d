#include "files/name_beginning.h"

#include <gtest/gtest.h>

using namespace tavelin;

namespace {

TEST(NameBeginning, KeepsAsManyBytesAsFitWithoutCuttingACharacter) {
    struct Case {
        const char* name;
        size_t length;
        const char* beginning;
    };
    const Case cases[] = {
        {"GAME.mzf", 8, "GAME.mzf"},
        {"GAME.mzf", 20, "GAME.mzf"},
        {"GAME.mzf", 4, "GAME"},
        {"GAME.mzf", 0, ""},
        {"h\xC3\xA9ros", 2, "h"}, // é is two bytes: not cut
        {"h\xC3\xA9ros", 3, "h\xC3\xA9"},
        {"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC"}, // € is three
    };
    for (const Case& c : cases) EXPECT_EQ(nameBeginning(c.name, c.length), c.beginning) << c.name;
}

} // namespace
