// The display in the machine: the GDG's ports, the video pages at 8000-BFFF, the MZ-700 text
// pages, the reset's video steps and the repaint ticks.
#include "bus_fixture.h"
#include "machine/machine.h"
#include "machine/machine_reset.h"
#include "machine/ports.h"
#include "video/palette.h"
#include "video/presentation.h"

#include <gtest/gtest.h>

using namespace tavelin;

namespace {

class DisplayTest : public BusTest {
protected:
    void SetUp() override {
        BusTest::SetUp();
        writeAllRoms();
        machineReset(bus());
    }
    void outHigh(uint8_t port, uint8_t high, uint8_t value) { ioOut(bus(), port, high, value); }
    // MZ-800 mode in the display mode, the video memory mapped at 8000.
    void mz800(uint8_t displayMode) {
        out(0xCE, displayMode);
        in(0xE0);
    }
    uint8_t frameA(size_t i) const { return m.video.frames.A[i]; }

    VideoState& video = m.video;
};

TEST_F(DisplayTest, PortsSetTheGdgRegistersAndTheScroll) {
    out(0xCC, 0xC3);
    out(0xCD, 0x85);
    out(0xCE, 0x06);
    out(0xF0, 0x2E); // palette register 2 = 14
    out(0xF0, 0x41); // group 1
    EXPECT_EQ(video.gdg.writeFormat, 0xC3);
    EXPECT_EQ(video.gdg.readFormat, 0x85);
    EXPECT_EQ(video.gdg.displayMode, 6);
    EXPECT_EQ(video.gdg.bytesPerLine, 80);
    EXPECT_EQ(m.mode, MachineModeValue::Mz800);
    EXPECT_EQ(video.gdg.write, gdgWriteState(0xC3, 6));
    EXPECT_EQ(video.gdg.paletteRegisters[2], 14);
    EXPECT_EQ(video.gdg.paletteGroup, 1);
    EXPECT_EQ(host.palette()[6], ColourTable[14]); // group 1 is codes 4 to 7

    // OUT CF: the register number in the high byte of the port address.
    outHigh(0xCF, 6, 0x0C);
    EXPECT_EQ(video.scroll.registers[6], 0x0C);
    EXPECT_EQ(host.pixel(0, 0), ColourTable[12]);
    EXPECT_EQ(in(0xCE) & 0x04, 0);
    outHigh(0xCF, 7, 0x80);
    EXPECT_EQ(in(0xCE) & 0x04, 0x04); // bit 7 of register 7
    outHigh(0xCF, 7, 0x7F);
    EXPECT_EQ(in(0xCE) & 0x04, 0);
}

TEST_F(DisplayTest, VideoPagesReachTheFramesAndNotTheRam) {
    mz800(0x02);
    out(0xCC, 0xCF); // PSET colour 15
    memWrite(0x8000, 0x81);
    EXPECT_EQ(frameA(0), 15);
    EXPECT_EQ(frameA(1), 0);
    EXPECT_EQ(frameA(7), 15);
    EXPECT_EQ(memory.MainRam[0x8000], 0);
    out(0xCD, 0x8F); // search colour 15
    EXPECT_EQ(memRead(0x8000), 0x81);
    // In a 320-pixel mode IN E0 leaves A000-BFFF as RAM.
    memWrite(0xA000, 0x12);
    EXPECT_EQ(memory.MainRam[0xA000], 0x12);
    EXPECT_EQ(frameA(8 * 0x2000), 0);

    mz800(0x06); // 640 x 200, 4 colours: all of 8000-BFFF
    out(0xCC, 0xC5);
    memWrite(0xBE7F, 0x80); // the last byte of line 199
    EXPECT_EQ(frameA(8 * 0x3E7F + 7), 3);
    EXPECT_EQ(memory.MainRam[0xBE7F], 0);
    // A word goes through the GDG byte by byte: its low byte first.
    out(0xCC, 0x81); // REPLACE plane I
    memWrite16(0x8100, 0x01FF);
    EXPECT_EQ(frameA(8 * 0x100), 1);
    EXPECT_EQ(frameA(8 * 0x101 + 1), 0);
    EXPECT_EQ(frameA(8 * 0x101), 1);
}

TEST_F(DisplayTest, TextScreenWritesDrawTheCellOnlyWhenTheByteChanges) {
    // Code 1, attribute 0x70: white on black, so the window shows pattern 1 line by line.
    memWrite(0xD800, 0x70);
    memWrite(0xD000, 0x01);
    for (int line = 0; line < 8; ++line)
        for (int j = 0; j < 8; ++j) {
            bool set = (romByte(CgSeed, 8 + line) >> j) & 1;
            ASSERT_EQ(host.pixel(10 + 2 * j, 10 + 2 * line), ColourTable[set ? 15 : 0]);
        }
    // The same byte again does not draw: a changed pattern shows only at the next drawing.
    memory.CgRam[8] = static_cast<uint8_t>(~romByte(CgSeed, 8));
    memWrite(0xD000, 0x01);
    EXPECT_EQ(host.pixel(10, 10), ColourTable[romByte(CgSeed, 8) & 1 ? 15 : 0]);
    memWrite(0xD800, 0x71); // the attribute changed: drawn again, on blue
    EXPECT_EQ(host.pixel(10, 10), ColourTable[memory.CgRam[8] & 1 ? 15 : 9]);
    EXPECT_EQ(memory.TextVram[0x800], 0x71);
}

TEST_F(DisplayTest, Mz700SwitchMirrorsCharacterPatternWrites) {
    in(0xE0); // CGRAM at C000
    m.settings.mz700Switch = true;
    memWrite(0xC000, 0x01);
    EXPECT_EQ(memory.CgRam[0], 0x80);
    memWrite(0xC800, 0x01);
    EXPECT_EQ(memory.CgRam[0x800], 0x01);
    m.settings.mz700Switch = false;
    memWrite(0xC001, 0x01);
    EXPECT_EQ(memory.CgRam[1], 0x01);
}

TEST_F(DisplayTest, ResetKeepsTheGdgRegistersAndDrawsBorderAndTextScreen) {
    mz800(0x06);
    out(0xCC, 0xC5);
    out(0xCD, 0x93);
    out(0xF0, 0x1C);
    out(0xF0, 0x42);
    outHigh(0xCF, 6, 0x0F); // a white border
    outHigh(0xCF, 1, 3);
    std::fill_n(video.frames.A, FrameBytes, uint8_t{5});
    std::fill_n(video.frames.B, FrameBytes, uint8_t{6});
    videoPresentDirty(video, host);
    ASSERT_EQ(host.pixel(0, 0), ColourTable[15]);

    machineReset(bus());
    EXPECT_EQ(m.mode, MachineModeValue::Mz700);
    EXPECT_EQ(video.gdg.displayMode, 0);
    EXPECT_EQ(video.gdg.bytesPerLine, 40);
    EXPECT_EQ(video.gdg.writeFormat, 0xC5);
    EXPECT_EQ(video.gdg.readFormat, 0x93);
    EXPECT_EQ(video.gdg.paletteRegisters[1], 12);
    EXPECT_EQ(video.gdg.paletteGroup, 2);
    EXPECT_EQ(video.scroll.registers, (std::array<uint8_t, 8>{0, 0, 0, 125, 0, 125, 0, 0}));
    EXPECT_EQ(video.scroll.offsetToggle, 0);
    EXPECT_EQ(host.palette(), ColourTable) << "MZ-700 mode: no palette registers";
    // The cleared text screen, black on black, over the first 64,000 bytes of frame A.
    EXPECT_TRUE(
        std::all_of(video.frames.A, video.frames.A + 64000, [](uint8_t p) { return p == 0; }));
    EXPECT_EQ(frameA(64000), 5);
    EXPECT_EQ(video.frames.B[0], 6);
    for (auto [x, y] : {std::pair{0, 0}, {659, 419}, {10, 10}, {649, 409}})
        EXPECT_EQ(host.pixel(x, y), ColourTable[0]) << x << "," << y;
}

TEST_F(DisplayTest, RepaintTicksPresentInMz800ModeOnly) {
    MainWindowEvents& window = t.events.window;
    mz800(0x02);
    out(0xF0, 0x33); // code 3 in its own colour
    out(0xCC, 0xC3);
    window.timerTick(); // the mode change marked the whole picture
    memWrite(0x8000 + 40 * 199 + 39, 0x80);
    EXPECT_EQ(host.pixel(648, 408), ColourTable[0]);
    window.timerTick();
    EXPECT_EQ(host.pixel(648, 408), ColourTable[3]);
    EXPECT_TRUE(videoDirtyRect(video).empty());

    // In MZ-700 mode a tick presents nothing: the marks wait for MZ-800 mode.
    out(0xCE, 0x08);
    window.timerTick();
    memWrite(0x8000, 0x01); // the video pages are still mapped
    DirtyRect marked = videoDirtyRect(video);
    window.timerTick();
    EXPECT_EQ(videoDirtyRect(video), marked);
    EXPECT_FALSE(videoDirtyRect(video).empty());
}

} // namespace
