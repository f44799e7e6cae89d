// The drawn font as built into CGROM.fon, and the converter's handling of a bad font file.
#include "tests/support/text_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace tavelin {
namespace {

// Reads the built font as raw bytes and checks glyphs in it, then runs the font compiler as a
// separate process on short faulty sources. Each font test loads the file anew and asserts 4096
// bytes before it looks at a glyph, so a missing file, which reads as empty, stops the test there.
// The compiler test shares nothing with these and judges the exit code, the error text and whether
// an output file appeared.
std::vector<uint8_t> readFont() {
    std::ifstream file(TAVELIN_BUILD_DIR "/rom/CGROM.fon", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// A glyph is eight bytes, top row first, so index 0x78 takes bytes 960 to 967. A font of 4096
// bytes holds indices 0 to 511; at() throws beyond that.
std::array<uint8_t, 8> pattern(const std::vector<uint8_t>& font, int index) {
    std::array<uint8_t, 8> rows{};
    for (int row = 0; row < 8; ++row) rows[row] = font.at(index * 8 + row);
    return rows;
}

bool blank(const std::array<uint8_t, 8>& rows) {
    return rows == std::array<uint8_t, 8>{};
}

TEST(FontTest, PixelColumnsAreBitsWithBitZeroLeftmost) {
    std::vector<uint8_t> font = readFont();
    ASSERT_EQ(font.size(), 4096u);
    // 0x1C sets bits 2 to 4, hence columns 2 to 4; with bit 7 leftmost the same picture would be
    // 0x38.
    EXPECT_EQ(font[0x01 * 8], 0x1C);     // A: "..###..."
    EXPECT_EQ(font[0x2D * 8 + 1], 0x20); // /: the top of the stroke on the right
    EXPECT_EQ(font[0x59 * 8 + 1], 0x02); // \: the top of the stroke on the left
    EXPECT_EQ(pattern(font, 0x78), (std::array<uint8_t, 8>{0, 0, 0, 0xFF, 0xFF, 0, 0, 0}));
    EXPECT_EQ(pattern(font, 0x79),
              (std::array<uint8_t, 8>{0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18}));
}

TEST(FontTest, EveryCharacterOfTheDisplayCodesIsDrawn) {
    std::vector<uint8_t> font = readFont();
    ASSERT_EQ(font.size(), 4096u);
    EXPECT_TRUE(blank(pattern(font, 0x00)));
    for (int code = 1; code < 256; ++code) {
        // Codes that come back as '~' are passed over here; the graphics and control symbols that
        // must be drawn are listed by number below.
        if (testing::displayCodeChar(static_cast<uint8_t>(code)) != '~') {
            EXPECT_FALSE(blank(pattern(font, code))) << std::hex << code;
        }
    }
    // Line and block graphics, card suits and arrows.
    for (int code : {0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x5C, 0x5D, 0x5E, 0x5F, 0x78, 0x79, 0x41, 0x43,
                     0x44, 0x46, 0x47, 0x53, 0x5A, 0x80})
        EXPECT_FALSE(blank(pattern(font, code))) << std::hex << code;
    // The control codes' symbols that MSGX shows.
    for (int code = 0xC1; code <= 0xC6; ++code)
        EXPECT_FALSE(blank(pattern(font, code))) << std::hex << code;
    // Two characters never share a pattern.
    for (int a = 1; a < 256; ++a) {
        for (int b = a + 1; b < 256; ++b) {
            // Undrawn codes share the same empty pattern, so a blank a is skipped; a blank b needs
            // no test, as it differs from a drawn a.
            if (!blank(pattern(font, a))) {
                EXPECT_NE(pattern(font, a), pattern(font, b)) << std::hex << a << " " << b;
            }
        }
    }
}

TEST(FontTest, TheSecondCharacterSetIsBlank) {
    std::vector<uint8_t> font = readFont();
    ASSERT_EQ(font.size(), 4096u);
    for (size_t i = 2048; i < font.size(); ++i) ASSERT_EQ(font[i], 0) << i;
}

struct BadFont {
    const char* text;
    const char* message;
};

class FontCompilerTest : public ::testing::TestWithParam<BadFont> {};

TEST_P(FontCompilerTest, ABadFontIsReportedWithItsLineAndWritesNothing) {
    // The process id keeps test processes running at once out of each other's folder.
    std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("tavelin-font-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    // The unnamed stream closes at the end of this statement, so the text is in the file before
    // the compiler starts.
    std::ofstream(directory / "font.txt") << GetParam().text;
    std::string command =
        std::string(FONT_COMPILER_PATH) + " " + (directory / "font.txt").string() + " " +
        (directory / "out.fon").string() + " 2>" + (directory / "errors").string();
    int status = std::system(command.c_str());
    std::ifstream errors(directory / "errors");
    std::string message((std::istreambuf_iterator<char>(errors)), {});
    // Looked up before the folder is removed; the checks come after the removal, so a failing one
    // leaves no files behind.
    bool written = std::filesystem::exists(directory / "out.fon");
    std::filesystem::remove_all(directory);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(message, (directory / "font.txt").string() + ":" + GetParam().message + "\n");
    EXPECT_FALSE(written);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, FontCompilerTest, ::testing::Values(
    BadFont{"# a comment\n= 1G0 x\n", "2: the code must be three hex digits from 000 to 1FF"},
    BadFont{"= 200 x\n", "1: the code must be three hex digits from 000 to 1FF"},
    BadFont{"........\n", "1: expected a glyph line \"= CODE NAME\""},
    BadFont{"= 001 A\n........\n", "2: the glyph has fewer than eight lines"},
    BadFont{"= 001 A\n.......\n", "2: a glyph line is eight characters of '.' and '#'"},
    BadFont{"= 001 A\n" "........\n........\n........\n....x...\n", "5: a glyph line is eight characters of '.' and '#'"},
    BadFont{"= 001 A\n" "........\n........\n........\n........\n........\n........\n........\n........\n"
            "= 001 A\n", "10: this code is drawn twice"}));
// clang-format on

} // namespace
} // namespace tavelin
