// End to end through Tavelin-headless: our Z80 programs, placed as the monitor ROM of a fresh
// "rom" folder, draw; the screenshot's pixels and the text dump must match the picture that
// follows from what each program drew, built here from the machine's documented colours.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include "tool_process.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tavelin::tools::ProcessResult;
using tavelin::tools::readBytes;
using tavelin::tools::runCommand;
using tavelin::tools::ScratchDirectory;
using tavelin::tools::writeBytes;

struct Rgb {
    uint8_t r, g, b;
    friend bool operator==(Rgb, Rgb) = default;
};

// The colour of each colour code.
constexpr std::array<Rgb, 16> Colours = {{{0x00, 0x00, 0x00},
                                          {0x00, 0x00, 0x90},
                                          {0x90, 0x00, 0x00},
                                          {0x80, 0x00, 0x80},
                                          {0x00, 0x90, 0x00},
                                          {0x00, 0x80, 0x80},
                                          {0x90, 0x90, 0x00},
                                          {0xA8, 0xA8, 0xA8},
                                          {0x54, 0x54, 0x54},
                                          {0x00, 0x00, 0xFF},
                                          {0xFF, 0x00, 0x00},
                                          {0xFF, 0x00, 0xFF},
                                          {0x00, 0xFF, 0x00},
                                          {0x00, 0xFF, 0xFF},
                                          {0xFF, 0xFF, 0x00},
                                          {0xFF, 0xFF, 0xFF}}};

constexpr int WindowWidth = 660;
constexpr int WindowHeight = 420;

// The bytes written to a file, padded with zeros or cut to the size.
void writeFile(const fs::path& path, std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size);
    writeBytes(path, bytes);
}

// A fresh working folder whose "rom" folder holds an assembled program as the monitor ROM, an
// empty upper ROM and the given font; removed again at the end.
class RunFolder {
public:
    RunFolder(const std::string& program, std::vector<uint8_t> font) {
        EXPECT_FALSE(path().empty());
        fs::create_directory(path() / "rom");
        std::vector<uint8_t> monitor =
            readBytes(fs::path(TAVELIN_PROGRAMS_DIR) / (program + ".bin"));
        EXPECT_FALSE(monitor.empty()) << program << ".bin was not assembled";
        writeFile(path() / "rom" / "MZ700a.rom", monitor, 4096);
        writeFile(path() / "rom" / "9Z_504M.rom", {}, 8192);
        writeFile(path() / "rom" / "CGROM.fon", std::move(font), 4096);
    }

    // Runs the batch runner here with the options, standard error joined to the output.
    ProcessResult runHeadless(const std::string& options) const {
        return runCommand("cd '" + path().string() + "' && " HEADLESS_PATH " " + options + " 2>&1");
    }
    const fs::path& path() const { return scratch_.path(); }

private:
    ScratchDirectory scratch_;
};

// The screenshot as RGB pixels, or nothing when it cannot be read as a 660 x 420 PNG.
std::vector<Rgb> readScreenshot(const fs::path& path) {
    int width = 0, height = 0, channels = 0;
    uint8_t* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!pixels) return {};
    std::vector<Rgb> image;
    if (width == WindowWidth && height == WindowHeight)
        for (int i = 0; i < width * height; ++i)
            image.push_back({pixels[3 * i], pixels[3 * i + 1], pixels[3 * i + 2]});
    stbi_image_free(pixels);
    return image;
}

// Compares every window pixel with the expected picture: picture(x, y) inside the 640 x 400
// area at (10, 10), the border colour around it. Reports the first few differences.
void expectWindow(const std::vector<Rgb>& image, Rgb border,
                  const std::function<Rgb(int, int)>& picture) {
    ASSERT_EQ(image.size(), size_t{WindowWidth * WindowHeight}) << "not a 660 x 420 PNG";
    int differences = 0;
    for (int y = 0; y < WindowHeight; ++y)
        for (int x = 0; x < WindowWidth; ++x) {
            bool inside = x >= 10 && x < 650 && y >= 10 && y < 410;
            Rgb expected = inside ? picture(x - 10, y - 10) : border;
            Rgb seen = image[y * WindowWidth + x];
            if (seen == expected) continue;
            if (++differences <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << int(seen.r) << ","
                              << int(seen.g) << "," << int(seen.b) << " instead of "
                              << int(expected.r) << "," << int(expected.g) << ","
                              << int(expected.b);
        }
    EXPECT_EQ(differences, 0);
}

TEST(HeadlessDisplay, A320By200By16Picture) {
    RunFolder folder("draw_320x200x16", {});
    ProcessResult r = folder.runHeadless("--run-ms 600 --screenshot shot.png");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Palette registers 0-3 hold codes 0, 14, 2 and 3 (group 0).
    const std::array<int, 4> registers = {0, 14, 2, 3};
    expectWindow(readScreenshot(folder.path() / "shot.png"), Colours[5], [&](int wx, int wy) {
        int x = wx / 2, y = wy / 2;
        int code = (x % 8) < 4 ? (x / 8 + y / 8) & 15 : 0;
        return Colours[code < 4 ? registers[code] : code];
    });
}

TEST(HeadlessDisplay, A640By200By4Picture) {
    RunFolder folder("draw_640x200x4", {});
    ProcessResult r = folder.runHeadless("--run-ms 1200 --screenshot shot.png");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::array<int, 4> registers = {1, 10, 12, 15};
    expectWindow(readScreenshot(folder.path() / "shot.png"), Colours[0], [&](int x, int wy) {
        int y = wy / 2;
        int code = (x % 2) == 0 ? (x / 8 + y) & 3 : 0;
        return Colours[registers[code]];
    });
}

// The cells that text_screen.asm writes: first cell, attribute, codes.
struct Cells {
    int first;
    uint8_t attribute;
    std::vector<uint8_t> codes;
};
const Cells TextCells[] = {
    {2 * 40 + 5, 0x71, {0x08, 0x05, 0x0C, 0x0C, 0x0F, 0x2F, 0x00, 0x17, 0x0F, 0x12, 0x0C, 0x04}},
    {5 * 40, 0x42, {0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29}},
    {7 * 40 + 30, 0x60, {0x81, 0x6A, 0x82, 0x2B, 0x83, 0x49}},
    {12 * 40 + 1, 0xF0, {0x01, 0x02}},
    {24 * 40 + 39, 0x07, {0x1A}},
};

TEST(HeadlessDisplay, AnMz700TextScreenInTheWindowAndAsText) {
    // A font of our own: every pattern line different.
    std::vector<uint8_t> font(4096);
    for (size_t i = 0; i < font.size(); ++i) font[i] = static_cast<uint8_t>(i * 37 + (i >> 8) + 5);
    RunFolder folder("text_screen", font);
    ProcessResult r = folder.runHeadless("--run-ms 300 --screenshot shot.png --text-dump");
    ASSERT_EQ(r.exitCode, 0) << r.output;

    std::array<uint8_t, 1000> codes{}, attributes{};
    for (const Cells& cells : TextCells)
        for (size_t i = 0; i < cells.codes.size(); ++i) {
            codes[cells.first + i] = cells.codes[i];
            attributes[cells.first + i] = cells.attribute;
        }
    // MZ-700 colours 0-7 are colour codes 0, 9 to 15.
    const std::array<int, 8> mz700Colours = {0, 9, 10, 11, 12, 13, 14, 15};
    expectWindow(readScreenshot(folder.path() / "shot.png"), Colours[0], [&](int wx, int wy) {
        int x = wx / 2, y = wy / 2;
        int n = (y / 8) * 40 + x / 8;
        int pattern = codes[n] + (attributes[n] & 0x80 ? 256 : 0);
        bool set = (font[8 * pattern + y % 8] >> (x % 8)) & 1;
        int colour = set ? (attributes[n] >> 4) & 7 : attributes[n] & 7;
        return Colours[mz700Colours[colour]];
    });

    std::string expected = "\n\n     HELLO, WORLD\n\n\n0123456789\n\n" + std::string(30, ' ') +
                           "a+b=c?\n\n\n\n\n ..\n";
    for (int row = 13; row < 24; ++row) expected += "\n";
    expected += std::string(39, ' ') + "Z\n";
    EXPECT_EQ(r.output, expected);
}

TEST(HeadlessDisplay, TheTextDumpReadsTheTextScreenInMz800ModeToo) {
    RunFolder folder("draw_320x200x16", {});
    ProcessResult r = folder.runHeadless("--run-ms 100 --text-dump");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, std::string(25, '\n')); // cleared by the reset, all blanks
}

TEST(HeadlessDisplay, AScreenshotThatCannotBeWrittenLeavesNoFileAndFails) {
    RunFolder folder("draw_320x200x16", {});
    fs::create_directory(folder.path() / "taken");
    ProcessResult r = folder.runHeadless("--run-ms 50 --screenshot taken");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("Tavelin-headless: --screenshot: cannot write 'taken': it is a folder"),
              std::string::npos)
        << r.output;
    EXPECT_TRUE(fs::is_directory(folder.path() / "taken"));
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 0) << "the temporary file is gone";

    // An existing screenshot is replaced whole.
    writeFile(folder.path() / "shot.png", {1, 2, 3}, 3);
    r = folder.runHeadless("--run-ms 50 --screenshot shot.png");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(readScreenshot(folder.path() / "shot.png").size(),
              size_t{WindowWidth * WindowHeight});
}

TEST(HeadlessDisplay, BadScreenshotOptionsAreRefusedBeforeTheRun) {
    RunFolder folder("draw_320x200x16", {});
    for (const char* options : {"--screenshot", "--screenshot ''", "--screenshot no/such/x.png"}) {
        ProcessResult r = folder.runHeadless(options);
        EXPECT_EQ(r.exitCode, 2) << options;
        EXPECT_NE(r.output.find("Tavelin-headless: --screenshot"), std::string::npos) << r.output;
    }
}

TEST(HeadlessDisplay, HelpNamesTheDisplayOptions) {
    ProcessResult r = runCommand(HEADLESS_PATH " --help");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.output.find("--screenshot FILE.png"), std::string::npos);
    EXPECT_NE(r.output.find("--text-dump"), std::string::npos);
}

} // namespace
