#include "mzf/mzf_header.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

using namespace tavelin;

namespace {

TEST(SharpToAscii, MapsLowerCaseCodesAndPassesTheRest) {
    const std::pair<uint8_t, uint8_t> cases[] = {
        {0x41, 0x41}, {0xA1, 0x61}, {0xB9, 0x8E}, {0x93, 0x93}, {0xBE, 0xBE}, {0x92, 'e'},
        {0xBD, 'y'},  {0x91, 0x91}, {0x9A, 'b'},  {0xAF, 'j'},  {0xB8, 'l'},  {0x00, 0x00},
    };
    for (auto [code, result] : cases) EXPECT_EQ(sharpToAscii(code), result) << int(code);
    // The 26 letters all appear exactly once among the mapped codes.
    std::string letters;
    for (int code = 0x92; code <= 0xBD; ++code) {
        uint8_t c = sharpToAscii(static_cast<uint8_t>(code));
        if (c >= 'a' && c <= 'z') letters += static_cast<char>(c);
    }
    std::sort(letters.begin(), letters.end());
    EXPECT_EQ(letters, "abcdefghijklmnopqrstuvwxyz");
}

TEST(SharpToAscii, EveryCodeAgainstTheConversionTable) {
    // The Sharp codes of the lower-case letters and of the one code that becomes 0x8E; every
    // other code of the 256 is its own result.
    std::map<int, uint8_t> table = {
        {0x92, 'e'}, {0x96, 't'}, {0x97, 'g'}, {0x98, 'h'}, {0x9A, 'b'},  {0x9B, 'x'}, {0x9C, 'd'},
        {0x9D, 'r'}, {0x9E, 'p'}, {0x9F, 'c'}, {0xA0, 'q'}, {0xA1, 'a'},  {0xA2, 'z'}, {0xA3, 'w'},
        {0xA4, 's'}, {0xA5, 'u'}, {0xA6, 'i'}, {0xA9, 'k'}, {0xAA, 'f'},  {0xAB, 'v'}, {0xAF, 'j'},
        {0xB0, 'n'}, {0xB3, 'm'}, {0xB7, 'o'}, {0xB8, 'l'}, {0xB9, 0x8E}, {0xBD, 'y'},
    };
    for (int code = 0; code < 256; ++code) {
        auto mapped = table.find(code);
        uint8_t expected = mapped != table.end() ? mapped->second : static_cast<uint8_t>(code);
        EXPECT_EQ(sharpToAscii(static_cast<uint8_t>(code)), expected) << code;
    }
}

TEST(MzfHeader, ReadsLittleEndianFieldsAndTheShownName) {
    uint8_t bytes[128] = {0x01, 'G', 0xA1, 0xB3, 0x92, 0x0D, 'X'};
    bytes[18] = 0x00;
    bytes[19] = 0x10;
    bytes[20] = 0x00;
    bytes[21] = 0x12;
    bytes[22] = 0x34;
    bytes[23] = 0x12;
    MzfHeader header = MzfHeader::fromBytes(bytes);
    EXPECT_EQ(header.attribute(), 1);
    EXPECT_EQ(header.size(), 4096);
    EXPECT_EQ(header.loadAddress(), 0x1200);
    EXPECT_EQ(header.execAddress(), 0x1234);
    EXPECT_EQ(shownFileName(header), "Game");

    // Without 0x0D only the 17 bytes of the field belong to the name.
    for (int i = 1; i <= 17; ++i) bytes[i] = 'A';
    bytes[18] = 'B';
    EXPECT_EQ(shownFileName(MzfHeader::fromBytes(bytes)), std::string(17, 'A'));
    // A byte 0x00 ends the name as well.
    bytes[4] = 0x00;
    EXPECT_EQ(shownFileName(MzfHeader::fromBytes(bytes)), "AAA");

    // Fewer than 128 bytes leave the rest of the header zero.
    const uint8_t start[] = {0x05, 0x0D, 0x00};
    MzfHeader partial = MzfHeader::fromBytes(start);
    EXPECT_EQ(partial.attribute(), 5);
    EXPECT_EQ(partial.size(), 0);
    EXPECT_EQ(partial.bytes[127], 0);
}

TEST(MzfHeader, NamesAndDescribesFileKinds) {
    struct Case {
        uint8_t attribute;
        uint16_t load;
        const char* name;
        const char* description;
    };
    const Case cases[] = {
        {0, 0, "   ", ""},
        {1, 0, "OBJ", "(ML programm)\n"},
        {2, 0, "BTX", "(MZ-80 BASIC programm)\n"},
        {3, 0, "BSD", "(MZ-80 data file)\n"},
        {4, 0, "BRD", "(MZ-700 data file)\n"},
        {5, 0x1200, "RB ", "(MZ-700 BASIC programm)\n"},
        {5, 0, "RB ", "(MZ-800 BASIC programm)\n"},
        {6, 0, "LIB", ""},
        {7, 0, "SYS", ""},
        {8, 0, "GR ", ""},
        {9, 0, "???", ""},
        {200, 0, "???", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(attributeName(c.attribute), c.name) << int(c.attribute);
        EXPECT_EQ(kindDescription(c.attribute, c.load), c.description) << int(c.attribute);
    }
}

} // namespace
