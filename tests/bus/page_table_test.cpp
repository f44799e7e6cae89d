#include "bus/memory_access.h"
#include "bus/page_table.h"

#include <gtest/gtest.h>

using namespace tavelin;

namespace {

class PageTableTest : public ::testing::Test {
protected:
    void SetUp() override { memoryPowerOn(); }
};

TEST_F(PageTableTest, StartsAsSixteenRamPagesOverMainRam) {
    for (int page = 0; page < PageCount; ++page) {
        EXPECT_EQ(PageTable[page].kind, PageKind::Ram);
        EXPECT_EQ(PageTable[page].window, Memory.MainRam + page * 4096);
    }
    for (uint32_t address : {0x0000u, 0x0FFFu, 0x1000u, 0x8123u, 0xFFFFu}) {
        auto a = static_cast<uint16_t>(address);
        memWrite(a, static_cast<uint8_t>(a ^ 0x5A));
        EXPECT_EQ(Memory.MainRam[a], static_cast<uint8_t>(a ^ 0x5A));
        EXPECT_EQ(memRead(a), static_cast<uint8_t>(a ^ 0x5A));
    }
}

TEST_F(PageTableTest, ClearsAllImagesAsOneBlock) {
    Memory.MonitorRom[0] = 1;
    Memory.UpperRom[8191] = 2;
    Memory.TextVram[100] = 3;
    setPage(0, Memory.MonitorRom, PageKind::ReadOnly);
    memoryPowerOn();
    EXPECT_EQ(Memory.MonitorRom[0], 0);
    EXPECT_EQ(Memory.UpperRom[8191], 0);
    EXPECT_EQ(Memory.TextVram[100], 0);
    EXPECT_EQ(PageTable[0].window, Memory.MainRam);
}

TEST_F(PageTableTest, WordsAreLittleEndianAndWrapAtTheTop) {
    memWrite16(0x1234, 0xBEEF);
    EXPECT_EQ(Memory.MainRam[0x1234], 0xEF);
    EXPECT_EQ(Memory.MainRam[0x1235], 0xBE);
    EXPECT_EQ(memRead16(0x1234), 0xBEEF);

    memWrite16(0xFFFF, 0x1122);
    EXPECT_EQ(Memory.MainRam[0xFFFF], 0x22);
    EXPECT_EQ(Memory.MainRam[0x0000], 0x11);
    EXPECT_EQ(memRead16(0xFFFF), 0x1122);
}

TEST_F(PageTableTest, EachByteOfAWordUsesItsOwnPage) {
    // A word at the last offset of page 0 has its high byte in page 1.
    Memory.MonitorRom[0xFFF] = 0x77;
    setPage(0, Memory.MonitorRom, PageKind::ReadOnly);
    memWrite16(0x0FFF, 0xABCD);
    EXPECT_EQ(Memory.MonitorRom[0xFFF], 0x77); // the low byte is lost in the ReadOnly page
    EXPECT_EQ(Memory.MainRam[0x1000], 0xAB);   // the high byte lands in the Ram page
    EXPECT_EQ(memRead16(0x0FFF), 0xAB77);

    // And the other way round: low byte in Ram, high byte in ReadOnly (page 15 to page 0).
    memWrite16(0xFFFF, 0x3344);
    EXPECT_EQ(Memory.MainRam[0xFFFF], 0x44);
    EXPECT_EQ(Memory.MonitorRom[0], 0x00);
}

TEST_F(PageTableTest, ReadOnlyPagesIgnoreWrites) {
    Memory.UpperRom[4096 + 5] = 0x99;
    setPage(15, Memory.UpperRom + 4096, PageKind::ReadOnly);
    memWrite(0xF005, 0x11);
    EXPECT_EQ(memRead(0xF005), 0x99);
    EXPECT_EQ(Memory.MainRam[0xF005], 0x00);
}

} // namespace
