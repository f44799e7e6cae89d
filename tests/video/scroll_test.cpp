// The hardware scroll: which writes apply an offset, how the band of the frames moves, and the
// border.
#include "video/palette.h"
#include "video/presentation.h"
#include "video/scroll.h"
#include "video_fixture.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using namespace tavelin;

namespace {

constexpr int LineBytes = 320; // frame A pixel bytes of a display line in the 320-pixel modes

class ScrollTest : public VideoTest {
protected:
    void SetUp() override {
        scrollReset(video, host);
        // Every pixel of frame A names its line (low byte) so that moves are easy to see.
        for (int i = 0; i < static_cast<int>(FrameBytes); ++i)
            video.frames.A[i] = static_cast<uint8_t>(i / LineBytes);
        original.assign(video.frames.A, video.frames.A + FrameBytes);
    }

    void write(int reg, uint8_t value) {
        scrollWrite(video, static_cast<uint8_t>(reg), value, host);
    }
    void offset(int units) {
        write(1, static_cast<uint8_t>(units));
        write(2, static_cast<uint8_t>(units >> 8));
    }
    void band(uint8_t start, uint8_t end) {
        write(4, start);
        write(5, end);
    }
    // The line whose pixels frame A line y now holds (all its pixels agree), or -1.
    int lineAt(int y) const {
        uint8_t first = video.frames.A[y * LineBytes];
        for (int x = 1; x < LineBytes; ++x)
            if (video.frames.A[y * LineBytes + x] != first) return -1;
        return first;
    }
    bool unchanged() const { return std::equal(original.begin(), original.end(), video.frames.A); }

    std::vector<uint8_t> original;
};

TEST_F(ScrollTest, FiveOffsetUnitsMoveTheBandUpOneLineAndWrapTheFirstToItsEnd) {
    band(0, 125); // the whole screen, lines 0 to 199
    offset(5);
    for (int y = 0; y < 199; ++y) ASSERT_EQ(lineAt(y), y + 1) << y;
    EXPECT_EQ(lineAt(199), 0);
    EXPECT_EQ(lineAt(200), 200) << "past the band nothing moves";
    offset(0); // back
    EXPECT_TRUE(unchanged());
}

// The offset moves the display address of every plane, so frame B, shown in display modes 1 and
// 5, moves with frame A.
TEST_F(ScrollTest, FrameBMovesWithFrameA) {
    for (int i = 0; i < static_cast<int>(FrameBytes); ++i)
        video.frames.B[i] = static_cast<uint8_t>(0xFF - i / LineBytes);
    band(10, 60); // lines 16 to 95
    offset(15);
    for (int y = 0; y < 200; ++y) {
        ASSERT_NE(lineAt(y), -1) << y;
        for (int x = 0; x < LineBytes; ++x)
            ASSERT_EQ(video.frames.B[y * LineBytes + x], 0xFF - lineAt(y)) << x << "," << y;
    }
    EXPECT_EQ(lineAt(16), 19);
}

TEST_F(ScrollTest, TheOffsetTakesEffectAtEverySecondWriteOfRegistersOneAndTwo) {
    band(0, 125);
    write(1, 5);
    EXPECT_TRUE(unchanged()) << "the first write only stores";
    write(1, 10);
    EXPECT_EQ(lineAt(0), 2) << "the second applies what the registers hold";
    write(2, 0);
    EXPECT_EQ(lineAt(0), 2);
    write(1, 15);
    EXPECT_EQ(lineAt(0), 3);
    // The start and end alone apply nothing.
    band(0, 60);
    EXPECT_EQ(lineAt(0), 3);
}

TEST_F(ScrollTest, ABandChangeUndoesTheOldOffsetBeforeTheNewBandTakesTheWholeOffset) {
    band(10, 20); // lines 16 to 31
    offset(5);
    EXPECT_EQ(lineAt(16), 17);
    EXPECT_EQ(lineAt(31), 16);
    band(40, 50); // lines 64 to 79
    offset(5);    // the same offset, now over the new band
    for (int y = 0; y < 64; ++y) ASSERT_EQ(lineAt(y), y) << "the old band is back: " << y;
    EXPECT_EQ(lineAt(64), 65);
    EXPECT_EQ(lineAt(79), 64);
    EXPECT_EQ(lineAt(80), 80);
}

TEST_F(ScrollTest, TheBandRunsFromTheLowerToTheHigherOfStartAndEndAndAnEmptyBandStays) {
    band(20, 10);
    offset(5);
    EXPECT_EQ(lineAt(16), 17);
    EXPECT_EQ(lineAt(31), 16);
    // Undoing a band whose start lies above its end puts its picture back too.
    band(30, 30);
    offset(10);
    EXPECT_TRUE(unchanged());
}

TEST_F(ScrollTest, AShiftLongerThanTheBandWrapsAroundIt) {
    band(0, 5); // lines 0 to 7: 2560 bytes
    offset(45); // 45 units = 9 lines: one line once the band's 8 are taken out
    EXPECT_EQ(lineAt(0), 1);
    EXPECT_EQ(lineAt(7), 0);
    EXPECT_EQ(lineAt(8), 8);
    offset(0);
    EXPECT_TRUE(unchanged());
}

TEST_F(ScrollTest, ARotationMarksTheBandsLinesOverTheWholeWidth) {
    band(10, 20);
    offset(0); // the band applied, nothing moved
    videoDirtyRect(video).clear();
    offset(5);
    EXPECT_EQ(videoDirtyRect(video), (DirtyRect{10, 10 + 2 * 16, 650, 10 + 2 * 32}));
}

TEST_F(ScrollTest, TheWideModesCountTheirUnitsInTheirLongerLines) {
    gdgSetDisplayMode(video, 0x06, context());
    for (int i = 0; i < static_cast<int>(FrameBytes); ++i)
        video.frames.A[i] = static_cast<uint8_t>(i / 640);
    band(0, 125);
    offset(5); // 5 units of 128 bytes: one line of 640
    EXPECT_EQ(video.frames.A[0], 1);
    EXPECT_EQ(video.frames.A[639], 1);
    EXPECT_EQ(video.frames.A[199 * 640], 0);
}

TEST_F(ScrollTest, ResetLeavesTheWholeScreenAndDrawsTheBorder) {
    write(6, 0x0B);
    write(1, 7);
    band(3, 4);
    host.fills.clear();
    scrollReset(video, host);
    std::array<uint8_t, 8> expected{0, 0, 0, 125, 0, 125, 0, 0};
    EXPECT_EQ(video.scroll.registers, expected);
    EXPECT_EQ(video.scroll.applied, expected);
    EXPECT_EQ(video.scroll.offsetToggle, 0);
    ASSERT_EQ(host.fills.size(), 4u);
    EXPECT_EQ(host.fills[0].colour, ColourTable[0]);
}

TEST_F(ScrollTest, RegisterSixDrawsTheBorderInItsColourPastThePalette) {
    gdgSetPalette(video, 0x0F, context()); // palette registers do not apply to the border
    host.fills.clear();
    write(6, 0xF9);
    using Fill = RecordingHost::Fill;
    Rgb blue = ColourTable[9];
    EXPECT_EQ(host.fills, (std::vector<Fill>{{{0, 0, 660, 10}, blue},
                                             {{650, 10, 660, 420}, blue},
                                             {{0, 410, 660, 420}, blue},
                                             {{0, 10, 10, 410}, blue}}));
    EXPECT_EQ(host.pixel(0, 0), blue);
    EXPECT_EQ(host.pixel(659, 419), blue);
    EXPECT_EQ(host.pixel(10, 10), ColourTable[0]);
    // With the grey table, the border takes its grey when it is drawn again.
    videoToggleBlackWhite(video, context());
    EXPECT_EQ(host.pixel(0, 0), blue);
    write(6, 0x09);
    EXPECT_EQ(host.pixel(0, 0), (Rgb{0x50, 0x50, 0x50}));
}

TEST_F(ScrollTest, RegistersPastSevenAreIgnored) {
    write(8, 0x55);
    write(0xFF, 0x55);
    EXPECT_EQ(video.scroll.registers, (std::array<uint8_t, 8>{0, 0, 0, 125, 0, 125, 0, 0}));
    write(7, 0x80);
    EXPECT_EQ(video.scroll.registers[7], 0x80);
}

} // namespace
