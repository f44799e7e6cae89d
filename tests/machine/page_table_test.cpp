#include "bus_fixture.h"
#include "machine/machine.h"
#include "machine/machine_bus.h"
#include "machine/memory.h"

#include <gtest/gtest.h>

using namespace tavelin;

namespace {

using PageTableTest = BusTest;

TEST_F(PageTableTest, StartsAsSixteenRamPagesOverMainRam) {
    for (int page = 0; page < PageCount; ++page) {
        EXPECT_EQ(m.pages[page].kind, PageKind::Ram);
        EXPECT_EQ(pageWindow(m, page), memory.MainRam + page * 4096);
    }
    for (uint32_t address : {0x0000u, 0x0FFFu, 0x1000u, 0x8123u, 0xFFFFu}) {
        auto a = static_cast<uint16_t>(address);
        memWrite(a, static_cast<uint8_t>(a ^ 0x5A));
        EXPECT_EQ(memory.MainRam[a], static_cast<uint8_t>(a ^ 0x5A));
        EXPECT_EQ(memRead(a), static_cast<uint8_t>(a ^ 0x5A));
    }
}

TEST_F(PageTableTest, ClearsAllImagesAsOneBlock) {
    memory.MonitorRom[0] = 1;
    memory.UpperRom[8191] = 2;
    memory.TextVram[100] = 3;
    m.pages.set(0, {MonitorRomOffset, PageKind::ReadOnly});
    machinePowerOn(m);
    EXPECT_EQ(memory.MonitorRom[0], 0);
    EXPECT_EQ(memory.UpperRom[8191], 0);
    EXPECT_EQ(memory.TextVram[100], 0);
    EXPECT_EQ(pageWindow(m, 0), memory.MainRam);
}

TEST_F(PageTableTest, WordsAreLittleEndianAndWrapAtTheTop) {
    memWrite16(0x1234, 0xBEEF);
    EXPECT_EQ(memory.MainRam[0x1234], 0xEF);
    EXPECT_EQ(memory.MainRam[0x1235], 0xBE);
    EXPECT_EQ(memRead16(0x1234), 0xBEEF);

    memWrite16(0xFFFF, 0x1122);
    EXPECT_EQ(memory.MainRam[0xFFFF], 0x22);
    EXPECT_EQ(memory.MainRam[0x0000], 0x11);
    EXPECT_EQ(memRead16(0xFFFF), 0x1122);
}

TEST_F(PageTableTest, EachByteOfAWordUsesItsOwnPage) {
    // A word at the last offset of page 0 has its high byte in page 1.
    memory.MonitorRom[0xFFF] = 0x77;
    m.pages.set(0, {MonitorRomOffset, PageKind::ReadOnly});
    memWrite16(0x0FFF, 0xABCD);
    EXPECT_EQ(memory.MonitorRom[0xFFF], 0x77); // the low byte is lost in the ReadOnly page
    EXPECT_EQ(memory.MainRam[0x1000], 0xAB);   // the high byte lands in the Ram page
    EXPECT_EQ(memRead16(0x0FFF), 0xAB77);

    // And the other way round: low byte in Ram, high byte in ReadOnly (page 15 to page 0).
    memWrite16(0xFFFF, 0x3344);
    EXPECT_EQ(memory.MainRam[0xFFFF], 0x44);
    EXPECT_EQ(memory.MonitorRom[0], 0x00);
}

// A word in a Mapped page goes to the devices byte by byte, never to the window: at E007 its low
// byte is the 8253 control word and its high byte E008, the sound gate and status.
TEST_F(PageTableTest, WordsInAMappedPageGoToTheDevices) {
    m.pages.set(0xE, {UpperRomOffset, PageKind::Mapped});
    memWrite16(0xE007, 0x0134);
    EXPECT_EQ(m.pit.control, 0x34);
    EXPECT_EQ(m.toneGate, 1);
    EXPECT_EQ(memory.UpperRom[7], 0x00);
    EXPECT_EQ(memory.UpperRom[8], 0x00);
    EXPECT_EQ(memRead16(0xE007), 0x7E34);
}

TEST_F(PageTableTest, ReadOnlyPagesIgnoreWrites) {
    memory.UpperRom[4096 + 5] = 0x99;
    m.pages.set(15, {UpperRomOffset + PageSize, PageKind::ReadOnly});
    memWrite(0xF005, 0x11);
    EXPECT_EQ(memRead(0xF005), 0x99);
    EXPECT_EQ(memory.MainRam[0xF005], 0x00);
}

} // namespace
