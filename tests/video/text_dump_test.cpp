#include "video/text_dump.h"
#include "video/text_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// Every display code against the machine's table of them (tests/data/firmware): a code whose
// character in the European set is a printable ASCII character dumps as it, every other code
// (a graphic, an arrow, a code the table does not identify) as '.'.
TEST(TextDump, EveryDisplayCodeAsTheMachinesTableHasIt) {
    std::ifstream table(TAVELIN_TEST_DATA_DIR "/firmware/display-codes.tsv");
    ASSERT_TRUE(table) << "tests/data/firmware/display-codes.tsv is missing";
    std::array<char, 256> expected;
    expected.fill('.');
    int rows = 0;
    std::string line;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("display", 0) == 0) continue;
        std::vector<std::string> fields;
        std::stringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
        ASSERT_GE(fields.size(), 1u) << line;
        int code = std::stoi(fields[0], nullptr, 16);
        ++rows;
        const std::string character = fields.size() > 1 ? fields[1] : "";
        if (character == "SPACE")
            expected[code] = ' ';
        else if (character.size() == 1 && character[0] > 0x20 && character[0] < 0x7F)
            expected[code] = character[0];
    }
    EXPECT_EQ(rows, 256);
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(displayCodeCharacter(static_cast<uint8_t>(code)), expected[code]) << code;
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
