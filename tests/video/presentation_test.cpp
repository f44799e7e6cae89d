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

TEST_F(PresentationTest, RedrawAllInMz800ModePresentsTheDirtyPart) {
    gdgWrite(video, 0x8000, 0x01);
    videoRedrawAll(video, context());
    ASSERT_EQ(host.presents.size(), 1u);
    EXPECT_EQ(*host.presents[0].clip, (Rect{10, 10, 26, 12}));
    EXPECT_TRUE(videoDirtyRect(video).empty());
}

} // namespace
