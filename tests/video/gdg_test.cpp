// The GDG's write and read formats in every display mode, on the pixel bytes of both frames.
#include "video/gdg_write.h"
#include "video/palette.h"
#include "video/presentation.h"
#include "video_fixture.h"

#include <gtest/gtest.h>

using namespace tavelin;

namespace {

using Pixels = std::array<uint8_t, 8>;

// Pixel bytes before each write: frame A carries bits above two planes, so that a case shows
// which bits a mode keeps or clears.
constexpr Pixels BeforeA = {0, 1, 2, 3, 4, 7, 8, 15};
constexpr Pixels BeforeB = {3, 2, 1, 0, 3, 2, 1, 0};

struct WriteCase {
    const char* name;
    uint8_t displayMode;
    uint8_t writeFormat;
    uint8_t value;
    Pixels afterA;
    Pixels afterB;
};

// clang-format off
const WriteCase WriteCases[] = {
    // 320 x 200, 4 colours: planes I and II in frame A, III and IV in frame B.
    {"SINGLE plane I: C where 1, the plane cleared where 0, and the bits above",
     0, 0x01, 0x0F, {1, 1, 3, 3, 0, 2, 0, 2}, BeforeB},
    {"SINGLE planes I and III goes to frame B alone, with C = 1",
     0, 0x05, 0x0F, BeforeA, {3, 3, 1, 1, 2, 2, 0, 0}},
    {"SINGLE in mode 1 as in mode 0",
     1, 0x05, 0x0F, BeforeA, {3, 3, 1, 1, 2, 2, 0, 0}},
    {"SINGLE without a plane keeps the plane bits of every pixel",
     0, 0x00, 0x0F, {0, 1, 2, 3, 0, 3, 0, 3}, BeforeB},
    {"EXOR planes I and II flips where 1",
     0, 0x23, 0x0F, {3, 2, 1, 0, 4, 7, 8, 15}, BeforeB},
    {"OR plane II sets where 1",
     0, 0x42, 0xAA, {0, 3, 2, 3, 4, 7, 8, 15}, BeforeB},
    {"RESET planes I and II clears where 1, with the bits above",
     0, 0x63, 0xF0, {0, 1, 2, 3, 0, 0, 0, 0}, BeforeB},
    {"REPLACE into frame A: C where 1, 0 where 0",
     0, 0x82, 0x0F, {2, 2, 2, 2, 0, 0, 0, 0}, BeforeB},
    {"REPLACE with V = 0 clears all eight pixels",
     0, 0x81, 0x00, {0, 0, 0, 0, 0, 0, 0, 0}, BeforeB},
    {"PSET with V = 0 changes nothing",
     0, 0xC1, 0x00, BeforeA, BeforeB},
    {"REPLACE with bit 4 into frame B, planes from bits 2 and 3",
     0, 0x98, 0xF0, BeforeA, {0, 0, 0, 0, 2, 2, 2, 2}},
    {"PSET with bit 4 into frame B",
     0, 0xD4, 0x0F, BeforeA, {1, 1, 1, 1, 3, 2, 1, 0}},
    // 320 x 200, 16 colours: all four planes in frame A.
    {"16 colours: SINGLE planes I and III",
     2, 0x05, 0x0F, {5, 5, 7, 7, 0, 2, 8, 10}, BeforeB},
    {"16 colours: PSET colour 15",
     2, 0xCF, 0x81, {15, 1, 2, 3, 4, 7, 8, 15}, BeforeB},
    {"16 colours: REPLACE ignores bit 4 and stays in frame A",
     2, 0x9A, 0xF0, {0, 0, 0, 0, 10, 10, 10, 10}, BeforeB},
    {"16 colours in mode 3 as in mode 2",
     3, 0x23, 0x0F, {3, 2, 1, 0, 4, 7, 8, 15}, BeforeB},
    // 640 x 200, 2 colours: plane I in frame A, plane II reached only by SINGLE to RESET.
    {"640 x 200 x 2: SINGLE writes planes I and II",
     4, 0x03, 0x0F, {3, 3, 3, 3, 0, 0, 0, 0}, BeforeB},
    {"640 x 200 x 2: REPLACE writes plane I alone",
     4, 0x83, 0x0F, {1, 1, 1, 1, 0, 0, 0, 0}, BeforeB},
    {"640 x 200 x 2 in mode 5: PSET with bit 4 into frame B",
     5, 0xD4, 0x0F, BeforeA, {1, 1, 1, 1, 3, 2, 1, 0}},
    // 640 x 200, 4 colours: plane I in bit 0 and plane III in bit 1 of frame A.
    {"640 x 200 x 4: SINGLE plane III sets bit 1",
     6, 0x04, 0x0F, {2, 3, 2, 3, 0, 1, 0, 1}, BeforeB},
    {"640 x 200 x 4 in mode 7: PSET planes I and III",
     7, 0xC5, 0x01, {3, 1, 2, 3, 4, 7, 8, 15}, BeforeB},
};
// clang-format on

class GdgWriteTest : public VideoTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(GdgWriteTest, ChangesThePixelBytesOfItsFrame) {
    const WriteCase& c = GetParam();
    setModes(c.displayMode, c.writeFormat);
    for (uint16_t address : {uint16_t{0x8000}, uint16_t{0xBFFF}}) {
        setPixels(FrameA, address, BeforeA);
        setPixels(FrameB, address, BeforeB);
        gdgWrite(video, address, c.value);
        EXPECT_EQ(pixelsA(address), c.afterA) << c.name << " at " << address;
        EXPECT_EQ(pixelsB(address), c.afterB) << c.name << " at " << address;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, GdgWriteTest, ::testing::ValuesIn(WriteCases));

struct ReadCase {
    const char* name;
    uint8_t displayMode;
    uint8_t readFormat;
    uint8_t expected;
};

// clang-format off
const ReadCase ReadCases[] = {
    {"16 colours: SEARCH 0x8F finds colour code 15",             2, 0x8F, 0x85},
    {"16 colours: SINGLE plane I",                                2, 0x01, 0x8F},
    {"16 colours: SEARCH colour 4 compares all four planes",      3, 0x84, 0x10},
    {"4 colours: SINGLE plane II of frame A",                     0, 0x02, 0xAD},
    {"4 colours: SINGLE plane III, frame B by bit 4",             0, 0x14, 0x55},
    {"4 colours: SEARCH colour 0 in frame B",                     1, 0x93, 0x88},
    {"4 colours: SEARCH colour 2 in frame A, bits above ignored", 0, 0x82, 0x20},
    {"640 x 200 x 2: SEARCH plane I set",                         4, 0x81, 0x8F},
    {"640 x 200 x 4: SEARCH planes I and III set",                6, 0x85, 0x8D},
    {"640 x 200 x 4: SINGLE plane III is bit 1",                  7, 0x04, 0xAD},
};
// clang-format on

class GdgReadTest : public VideoTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(GdgReadTest, GivesOneBitPerPixel) {
    const ReadCase& c = GetParam();
    setModes(c.displayMode, 0, c.readFormat);
    // In frame A colour code 15 at pixels 0, 2 and 7, colour 4 at pixel 4, colour 6 (plane II
    // and a bit above) at pixel 5.
    setPixels(FrameA, 0x9234, {15, 1, 15, 3, 4, 6, 8, 15});
    setPixels(FrameB, 0x9234, BeforeB);
    EXPECT_EQ(gdgRead(video, 0x9234), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Formats, GdgReadTest, ::testing::ValuesIn(ReadCases));

TEST_F(VideoTest, RegistersAtProgramStartGiveTheStatesTheyDerive) {
    EXPECT_EQ(video.gdg.write, gdgWriteState(0, 0));
    EXPECT_EQ(video.gdg.read, gdgReadState(0, 0));
    EXPECT_EQ(video.gdg.bytesPerLine, 40);
}

TEST_F(VideoTest, DisplayModeDerivesTheWriteAndReadStatesAgain) {
    gdgSetWriteFormat(video.gdg, 0x05); // planes I and III: frame B in mode 0
    gdgSetReadFormat(video.gdg, 0x14);
    EXPECT_EQ(video.gdg.write.frame, FrameB);
    EXPECT_EQ(video.gdg.read.frame, FrameB);
    gdgSetDisplayMode(video, 0x02, context()); // 16 colours: frame A, C = 5
    EXPECT_EQ(video.gdg.write, gdgWriteState(0x05, 2));
    EXPECT_EQ(video.gdg.write.frame, FrameA);
    EXPECT_EQ(video.gdg.write.colour, 5);
    EXPECT_EQ(video.gdg.read.frame, FrameA);
    EXPECT_EQ(video.gdg.read.colour, 0x04);
    EXPECT_EQ(video.gdg.displayMode, 2);
    gdgSetDisplayMode(video, 0xFE, context()); // only the low three bits count
    EXPECT_EQ(video.gdg.displayMode, 6);
}

TEST_F(VideoTest, BitTwoOfTheDisplayModeSwitchesTheLineLengthAndRedraws) {
    gdgSetDisplayMode(video, 0x02, context());
    EXPECT_EQ(video.gdg.bytesPerLine, 40);
    EXPECT_TRUE(host.presents.empty()) << "no redraw while bit 2 stays";
    EXPECT_EQ(videoDirtyRect(video), PictureArea) << "the palette rebuild marks the whole picture";

    gdgSetDisplayMode(video, 0x06, context());
    EXPECT_EQ(video.gdg.bytesPerLine, 80);
    ASSERT_EQ(host.presents.size(), 1u); // the redraw presents the dirty picture
    EXPECT_EQ(host.presents[0].image.width, 640);
    EXPECT_EQ(videoDirtyRect(video), PictureArea); // and the palette rebuild marks it again

    gdgSetDisplayMode(video, 0x03, context());
    EXPECT_EQ(video.gdg.bytesPerLine, 40);
    EXPECT_EQ(host.presents.size(), 2u);
    EXPECT_EQ(host.paletteChanges, 3);
}

TEST_F(VideoTest, WritesToTheShownFrameMarkTheirEightPixelsAndToTheOtherNothing) {
    struct Case {
        uint8_t displayMode;
        uint8_t writeFormat;
        uint16_t address;
        DirtyRect marked; // empty when nothing is
    };
    const Case cases[] = {
        {0x02, 0xC1, 0x8000, {10, 10, 26, 12}}, // 16 window pixels across in 320 modes
        {0x02, 0xC1, 0x8000 + 40 * 3 + 2, {42, 16, 58, 18}},
        {0x06, 0xC1, 0x8000 + 80 * 199 + 79, {642, 408, 650, 410}}, // 8 across in 640 modes
        {0x02, 0xC1, 0x8000 + 40 * 200, {0, 0, 0, 0}},              // line 200: not shown
        {0x06, 0xC1, 0xBFFF, {0, 0, 0, 0}},                         // line 204
        {0x00, 0x04, 0x8000, {0, 0, 0, 0}},                         // frame B
        {0x00, 0xD1, 0x8000, {0, 0, 0, 0}},                         // frame B
        {0x01, 0x04, 0x8000, {10, 10, 26, 12}},                     // frame B shown
        {0x01, 0xD1, 0x8000 + 40 * 3 + 2, {42, 16, 58, 18}},
        {0x01, 0xC1, 0x8000, {0, 0, 0, 0}}, // frame A
        {0x05, 0xD1, 0x8000 + 80 * 199 + 79, {642, 408, 650, 410}},
        {0x05, 0x01, 0x8000, {0, 0, 0, 0}},     // frame A
        {0x04, 0xD1, 0x8000, {0, 0, 0, 0}},     // frame B
        {0x04, 0x01, 0x8000, {10, 10, 18, 12}}, // frame A
    };
    for (const Case& c : cases) {
        setModes(c.displayMode, c.writeFormat);
        videoDirtyRect(video).clear();
        gdgWrite(video, c.address, 0xFF);
        if (c.marked.empty())
            EXPECT_TRUE(videoDirtyRect(video).empty()) << std::hex << c.address;
        else
            EXPECT_EQ(videoDirtyRect(video), c.marked) << std::hex << c.address;
    }
}

TEST_F(VideoTest, MarksGrowIntoTheSmallestRectangleThatHoldsThemAll) {
    setModes(0x02, 0xC1);
    videoDirtyRect(video).clear();
    gdgWrite(video, 0x8000 + 40 * 5 + 10, 1); // (170, 20)-(186, 22)
    gdgWrite(video, 0x8000 + 40 * 2 + 12, 1); // (202, 14)-(218, 16)
    gdgWrite(video, 0x8000 + 40 * 9 + 11, 1); // (186, 28)-(202, 30)
    EXPECT_EQ(videoDirtyRect(video), (DirtyRect{170, 14, 218, 30}));
}

TEST_F(VideoTest, WritesBeforeAChangeOfLineLengthKeepTheRectangleOfTheirOldLines) {
    setModes(0x02, 0xC1);
    videoPresentDirty(video, host);
    gdgWrite(video, 0x8000 + 39, 0x01); // line 0, the last byte of 40
    gdgSetDisplayMode(video, 0x06, context());
    ASSERT_EQ(host.presents.size(), 2u); // the redraw presents what was dirty
    EXPECT_EQ(*host.presents[1].clip, (Rect{634, 10, 650, 12}));
}

TEST_F(VideoTest, PaletteRegistersReplaceTheCodesOfTheirGroupInMz800ModeOnly) {
    gdgSetPalette(video, 0x1C, context()); // register 1 = 12
    gdgSetPalette(video, 0x35, context()); // register 3 = 5
    EXPECT_EQ(video.gdg.paletteRegisters, (std::array<uint8_t, 4>{0, 12, 0, 5}));
    HostPalette mz800 = videoPalette(video, true);
    EXPECT_EQ(mz800[0], ColourTable[0]);
    EXPECT_EQ(mz800[1], ColourTable[12]);
    EXPECT_EQ(mz800[3], ColourTable[5]);
    EXPECT_EQ(mz800[5], ColourTable[5]); // outside group 0: its own colour
    EXPECT_EQ(videoPalette(video, false), ColourTable);

    gdgSetPalette(video, 0x42, context()); // group 2: codes 8 to 11
    EXPECT_EQ(video.gdg.paletteGroup, 2);
    HostPalette grouped = videoPalette(video, true);
    EXPECT_EQ(grouped[1], ColourTable[1]);
    EXPECT_EQ(grouped[8], ColourTable[0]);
    EXPECT_EQ(grouped[9], ColourTable[12]);
    EXPECT_EQ(grouped[11], ColourTable[5]);
    EXPECT_EQ(host.palette(), grouped); // every change goes to the host at once
    EXPECT_EQ(host.paletteChanges, 3);
    EXPECT_EQ(videoDirtyRect(video), PictureArea);
}

TEST_F(VideoTest, BlackWhiteTakesTheGreyTableAndBackAgain) {
    gdgSetPalette(video, 0x3E, context()); // register 3 = 14
    videoToggleBlackWhite(video, context());
    EXPECT_TRUE(video.blackWhite);
    EXPECT_EQ(host.palette()[3], (Rgb{0xE0, 0xE0, 0xE0}));
    EXPECT_EQ(host.palette()[7], (Rgb{0xC0, 0xC0, 0xC0}));
    EXPECT_EQ(host.palette()[8], (Rgb{0x40, 0x40, 0x40}));
    videoToggleBlackWhite(video, context());
    EXPECT_FALSE(video.blackWhite);
    EXPECT_EQ(host.palette()[3], (Rgb{0xFF, 0xFF, 0x00}));
    EXPECT_EQ(host.palette()[7], (Rgb{0xA8, 0xA8, 0xA8}));
}

} // namespace
