#include "video/text_dump.h"
#include "video/text_screen.h"

#include <gtest/gtest.h>

#include <array>

using namespace tavelin;

namespace {

TEST(TextDump, DisplayCodesOfTheEuropeanSetInAscii) {
    struct Case {
        uint8_t code;
        char expected;
    };
    const Case cases[] = {{0x00, ' '}, {0x01, 'A'}, {0x1A, 'Z'},  {0x20, '0'}, {0x29, '9'},
                          {0x2E, '.'}, {0x49, '?'}, {0x59, '\\'}, {0x61, '!'}, {0x6B, '*'},
                          {0x81, 'a'}, {0x9A, 'z'}, {0xBC, '{'},  {0x1B, '.'}, {0x45, '.'},
                          {0x50, '.'}, {0xFF, '.'}};
    for (const Case& c : cases) EXPECT_EQ(displayCodeCharacter(c.code), c.expected) << int(c.code);
}

TEST(TextDump, TwentyFiveLinesWithoutTrailingBlanks) {
    std::array<uint8_t, 4096> vram{};
    const uint8_t hello[] = {0x08, 0x05, 0x0C, 0x0C, 0x0F, 0x00, 0x00, 0x21}; // "HELLO  1"
    std::copy(std::begin(hello), std::end(hello), vram.begin() + 2);
    vram[TextAttributes + 9] = 0x71; // colours do not matter
    vram[40 * 24 + 39] = 0x1A;       // the last cell
    vram[40 * 3] = 0x01;
    vram[TextAttributes + 40 * 3] = 0x80; // the second character set
    std::string expected = "  HELLO  1\n\n\n.\n";
    for (int row = 4; row < 24; ++row) expected += "\n";
    expected += std::string(39, ' ') + "Z\n";
    EXPECT_EQ(textScreenDump(vram.data()), expected);
}

} // namespace
