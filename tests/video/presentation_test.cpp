// Presenting the MZ-800 picture: what a repaint tick hands to the host, and what the window shows.
#include "video/gdg_write.h"
#include "video/palette.h"
#include "video/presentation.h"
#include "video_fixture.h"

#include <gtest/gtest.h>

using namespace tavelin;

namespace {

class PresentationTest : public VideoTest {
protected:
    void SetUp() override {
        setModes(0x02, 0xCF); // 16 colours, PSET colour 15
        for (uint8_t i = 0; i < 4; ++i)
            gdgSetPalette(video, static_cast<uint8_t>(i * 0x11), context());
        videoPresentDirty(video, host); // the whole picture, black
        host.presents.clear();
    }
};

TEST_F(PresentationTest, ATickPresentsTheDirtyRectangleOnceAndClippedToIt) {
    // Frame A holds colour 9 everywhere, but only one VRAM byte is written through the GDG.
    std::fill_n(video.frames.A, 64000, uint8_t{9});
    gdgWrite(video, 0x8000 + 40 * 100 + 20, 0x81); // pixels 0 and 7 of (160, 100)
    videoPresentDirty(video, host);
    ASSERT_EQ(host.presents.size(), 1u);
    const PresentRequest& request = host.presents[0];
    ASSERT_TRUE(request.clip);
    EXPECT_EQ(*request.clip, (Rect{330, 210, 346, 212}));
    EXPECT_EQ(request.scaleX, 2);
    EXPECT_EQ(request.scaleY, 2);
    EXPECT_EQ(host.pixel(330, 210), ColourTable[15]);
    EXPECT_EQ(host.pixel(331, 211), ColourTable[15]);
    EXPECT_EQ(host.pixel(332, 210), ColourTable[9]);
    EXPECT_EQ(host.pixel(344, 211), ColourTable[15]);
    EXPECT_EQ(host.pixel(329, 210), ColourTable[0]); // outside the rectangle: as it was
    EXPECT_EQ(host.pixel(346, 210), ColourTable[0]);
    EXPECT_EQ(host.pixel(330, 212), ColourTable[0]);
    EXPECT_TRUE(videoDirtyRect(video).empty());

    videoPresentDirty(video, host); // nothing new: nothing presented
    EXPECT_EQ(host.presents.size(), 1u);
}

TEST_F(PresentationTest, The640PixelModesPresentOneWindowPixelAcrossPerFramePixel) {
    setModes(0x06, 0xC5); // 640 x 200, 4 colours, PSET planes I and III: code 3
    videoPresentDirty(video, host);
    gdgWrite(video, 0x8000 + 80 * 199 + 79, 0x80); // the last pixel of the picture
    videoPresentDirty(video, host);
    EXPECT_EQ(host.presents.back().scaleX, 1);
    EXPECT_EQ(host.presents.back().image.width, 640);
    EXPECT_EQ(host.pixel(649, 409), ColourTable[3]);
    EXPECT_EQ(host.pixel(648, 409), ColourTable[0]);
    EXPECT_EQ(host.pixel(649, 407), ColourTable[0]);
}

TEST_F(PresentationTest, APaletteChangeShowsOnTheWholePictureAtTheNextTick) {
    std::fill_n(video.frames.A, 64000, uint8_t{2});
    gdgSetPalette(video, 0x2C, context()); // code 2 shown as code 12
    EXPECT_EQ(host.pixel(300, 300), ColourTable[0]) << "nothing is drawn before the tick";
    videoPresentDirty(video, host);
    for (auto [x, y] : {std::pair{10, 10}, {649, 409}, {330, 210}})
        EXPECT_EQ(host.pixel(x, y), ColourTable[12]) << x << "," << y;
}

// Frame B is the picture in modes 1 and 5 (the 320-pixel 4-colour and 640-pixel 1-colour modes
// with bit 0 set), frame A in every other mode. Each frame holds a pattern of its own over its
// whole length, and each mode's picture is compared pixel by pixel with the frame it shows.
TEST_F(PresentationTest, EachDisplayModeShowsItsFrameEveryPixel) {
    for (uint32_t i = 0; i < FrameBytes; ++i) {
        video.frames.A[i] = static_cast<uint8_t>(1 + (i / 3) % 2);   // codes 1 and 2
        video.frames.B[i] = static_cast<uint8_t>(3 * ((i / 5) % 2)); // codes 0 and 3
    }
    struct Case {
        uint8_t displayMode;
        int width; // frame pixels a line
        const uint8_t* shown;
    };
    const Case cases[] = {
        {0, 320, video.frames.A}, {1, 320, video.frames.B}, {2, 320, video.frames.A},
        {3, 320, video.frames.A}, {4, 640, video.frames.A}, {5, 640, video.frames.B},
        {6, 640, video.frames.A}, {7, 640, video.frames.A}, {1, 320, video.frames.B},
        {0, 320, video.frames.A}, {5, 640, video.frames.B}, {4, 640, video.frames.A},
    };
    for (const Case& c : cases) {
        gdgSetDisplayMode(video, c.displayMode, context());
        videoPresentDirty(video, host);
        int scale = 640 / c.width;
        int wrong = 0;
        for (int y = 0; y < 2 * PictureLines; ++y)
            for (int x = 0; x < 640; ++x) {
                uint8_t code = c.shown[(y / 2) * c.width + x / scale];
                if (host.pixel(BorderWidth + x, BorderWidth + y) != ColourTable[code]) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "display mode " << int{c.displayMode};
    }
}

TEST_F(PresentationTest, RedrawAllInMz800ModePresentsTheDirtyPart) {
    gdgWrite(video, 0x8000, 0x01);
    videoRedrawAll(video, context());
    ASSERT_EQ(host.presents.size(), 1u);
    EXPECT_EQ(*host.presents[0].clip, (Rect{10, 10, 26, 12}));
    EXPECT_TRUE(videoDirtyRect(video).empty());
}

} // namespace
