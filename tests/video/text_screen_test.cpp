// The MZ-700 character display: the text picture in frame A and in the window, cell writes and
// the mirrored character patterns.
#include "video/palette.h"
#include "video/presentation.h"
#include "video/text_screen.h"
#include "video_fixture.h"

#include <gtest/gtest.h>

using namespace tavelin;

namespace {

class TextScreenTest : public VideoTest {
protected:
    void SetUp() override {
        mz800 = false;
        videoRebuildPalette(video, context());
        // Pattern p, line i: a byte that differs from pattern to pattern and line to line.
        for (int p = 0; p < 512; ++p)
            for (int i = 0; i < 8; ++i) cgRam[8 * p + i] = static_cast<uint8_t>(p * 7 + i * 37 + 1);
        // Cell n: code n, colours and set from n.
        for (int n = 0; n < TextCells; ++n) {
            textVram[n] = static_cast<uint8_t>(n);
            textVram[TextAttributes + n] = static_cast<uint8_t>(n * 13);
        }
    }

    // The colour code of pixel (x, y) of the 320 x 200 text picture.
    uint8_t expectedPixel(int x, int y) const {
        int n = (y / 8) * 40 + x / 8;
        uint8_t attribute = textVram[TextAttributes + n];
        int pattern = textVram[n] + ((attribute & 0x80) ? 256 : 0);
        bool foreground = (cgRam[8 * pattern + y % 8] >> (x % 8)) & 1;
        return Mz700Colours[foreground ? (attribute >> 4) & 7 : attribute & 7];
    }
};

TEST_F(TextScreenTest, RedrawRendersTheScreenIntoFrameAAndPresentsItStretched) {
    videoRedrawAll(video, context());
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            ASSERT_EQ(video.frames.A[320 * y + x], expectedPixel(x, y)) << x << "," << y;
    for (int y = 10; y < 410; ++y)
        for (int x = 10; x < 650; ++x)
            ASSERT_EQ(host.pixel(x, y), ColourTable[expectedPixel((x - 10) / 2, (y - 10) / 2)])
                << x << "," << y;
    EXPECT_EQ(videoDirtyRect(video), PictureArea) << "the redraw leaves the dirty rectangle alone";
}

TEST_F(TextScreenTest, PatternBitZeroIsTheLeftmostPixelAndBitSevenOfTheAttributeTheSecondSet) {
    textVram[41] = 0x05;                  // row 1, column 1
    textVram[TextAttributes + 41] = 0x71; // white on blue, first set
    cgRam[8 * 5 + 2] = 0x01;              // line 2 of pattern 5: the leftmost pixel
    textVram[42] = 0x05;
    textVram[TextAttributes + 42] = 0xF1; // the same in the second set
    cgRam[8 * 261 + 2] = 0x80;            // line 2 of pattern 261: the rightmost pixel
    videoRedrawAll(video, context());
    const uint8_t* line = video.frames.A + 320 * (8 + 2);
    EXPECT_EQ(line[8], 15);
    EXPECT_EQ(line[9], 9);
    EXPECT_EQ(line[15], 9);
    EXPECT_EQ(line[16], 9);
    EXPECT_EQ(line[23], 15);
    EXPECT_EQ(host.pixel(10 + 2 * 8, 10 + 2 * 10), ColourTable[15]);
    EXPECT_EQ(host.pixel(10 + 2 * 23 + 1, 10 + 2 * 10 + 1), ColourTable[15]);
}

TEST_F(TextScreenTest, ACellWriteDrawsThatCellAtOnce) {
    videoRedrawAll(video, context());
    host.presents.clear();
    std::array<uint8_t, 64> before;
    std::copy_n(video.frames.A, 64, before.begin());

    textVram[1000 - 1] = 0x41; // the last cell, row 24, column 39
    textVram[TextAttributes + 999] = 0x42;
    videoTextWrite(video, context(), 0xD800 + 999, false); // its attribute names the same cell
    ASSERT_EQ(host.presents.size(), 1u);
    const PresentRequest& request = host.presents[0];
    EXPECT_EQ(request.source, (Rect{312, 192, 320, 200}));
    EXPECT_EQ(request.destX, 10 + 16 * 39);
    EXPECT_EQ(request.destY, 10 + 16 * 24);
    for (int y = 192; y < 200; ++y)
        for (int x = 312; x < 320; ++x) {
            ASSERT_EQ(video.frames.A[320 * y + x], expectedPixel(x, y));
            ASSERT_EQ(host.pixel(10 + 2 * x, 10 + 2 * y), ColourTable[expectedPixel(x, y)]);
        }
    // The cell is drawn in its place: the rest of frame A still holds the text picture.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), video.frames.A));

    videoTextWrite(video, context(), 0xD000 + 1000, false); // past the screen
    videoTextWrite(video, context(), 0xD7FF, false);
    videoTextWrite(video, context(), 0xC000, false); // a character pattern
    EXPECT_EQ(host.presents.size(), 1u);
}

TEST_F(TextScreenTest, APatternChangeShowsOnlyWhereACellIsDrawnAgain) {
    for (int n : {0, 1}) {
        textVram[n] = 0x10;
        textVram[TextAttributes + n] = 0x70; // white on black
    }
    cgRam[8 * 0x10] = 0x00; // line 0 of pattern 16, used by cells 0 and 1
    videoRedrawAll(video, context());
    cgRam[8 * 0x10] = 0xFF;
    videoTextWrite(video, context(), 0xD001, false);
    EXPECT_EQ(host.pixel(10 + 2 * 7, 10), ColourTable[0]) << "cell 0 keeps the old pattern";
    EXPECT_EQ(host.pixel(10 + 2 * 15, 10), ColourTable[15]);
    videoRedrawAll(video, context());
    EXPECT_EQ(host.pixel(10 + 2 * 7, 10), ColourTable[15]);
}

TEST_F(TextScreenTest, Mz700SwitchMirrorsPatternsOfTheFirstSetOnly) {
    cgRam[0] = 0x01;
    videoTextWrite(video, context(), 0xC000, true);
    EXPECT_EQ(cgRam[0], 0x80);
    cgRam[0x7FF] = 0x36; // 0011 0110
    videoTextWrite(video, context(), 0xC7FF, true);
    EXPECT_EQ(cgRam[0x7FF], 0x6C); // 0110 1100
    cgRam[0x800] = 0x01;
    videoTextWrite(video, context(), 0xC800, true);
    EXPECT_EQ(cgRam[0x800], 0x01);
    cgRam[1] = 0x01;
    videoTextWrite(video, context(), 0xC001, false);
    EXPECT_EQ(cgRam[1], 0x01);
    EXPECT_TRUE(host.presents.empty()) << "nothing is redrawn";
}

} // namespace
