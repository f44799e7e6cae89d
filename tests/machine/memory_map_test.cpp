#include "bus_fixture.h"
#include "machine/machine.h"
#include "machine/machine_bus.h"
#include "machine/machine_reset.h"
#include "machine/memory.h"
#include "machine/memory_map.h"
#include "machine/ports.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace tavelin;

namespace {

// One letter per page, what the page shows:
//   R MainRam as Ram        g MainRam as Mapped (GDG video memory)
//   M MonitorRom, ReadOnly  G CgRom, ReadOnly   c CgRam, Mapped   T TextVram, Mapped
//   U UpperRom first half, Mapped   u the same, ReadOnly   V UpperRom second half, ReadOnly
std::string mapLetters(const Machine& m) {
    std::string letters;
    for (int page = 0; page < PageCount; ++page) {
        const Page& p = m.pages[page];
        char letter = '?';
        if (p.window == mainRamPage(page) && p.kind == PageKind::Ram) letter = 'R';
        if (p.window == mainRamPage(page) && p.kind == PageKind::Mapped) letter = 'g';
        if (p.window == MonitorRomOffset && p.kind == PageKind::ReadOnly) letter = 'M';
        if (p.window == CgRomOffset && p.kind == PageKind::ReadOnly) letter = 'G';
        if (p.window == CgRamOffset && p.kind == PageKind::Mapped) letter = 'c';
        if (p.window == TextVramOffset && p.kind == PageKind::Mapped) letter = 'T';
        if (p.window == UpperRomOffset && p.kind == PageKind::Mapped) letter = 'U';
        if (p.window == UpperRomOffset && p.kind == PageKind::ReadOnly) letter = 'u';
        if (p.window == UpperRomOffset + PageSize && p.kind == PageKind::ReadOnly) letter = 'V';
        letters += letter;
    }
    return letters;
}

class MemoryMapTest : public BusTest {
protected:
    void SetUp() override {
        BusTest::SetUp();
        writeAllRoms();
    }
};

TEST_F(MemoryMapTest, ResetLeavesTheStartUpMapWithTheRomFiles) {
    machineReset(bus());
    EXPECT_EQ(mapLetters(m), "MRRRRRRRRRRRRTUV");
    EXPECT_EQ(m.mode, MachineModeValue::Mz700);
    EXPECT_FALSE(m.bankLock);
    EXPECT_TRUE(host.warnings().empty());

    EXPECT_EQ(memRead(0x0000), romByte(MonitorSeed, 0));
    EXPECT_EQ(memRead(0x0FFF), romByte(MonitorSeed, 4095));
    memWrite(0x0000, static_cast<uint8_t>(~romByte(MonitorSeed, 0)));
    EXPECT_EQ(memRead(0x0000), romByte(MonitorSeed, 0));
    EXPECT_EQ(memory.MainRam[0], 0);

    EXPECT_EQ(memRead(0xF000), romByte(UpperSeed, 4096));
    EXPECT_EQ(memRead(0xFFFF), romByte(UpperSeed, 8191));
    EXPECT_EQ(memRead(0xE009), romByte(UpperSeed, 9));
    EXPECT_EQ(memRead(0xE800), romByte(UpperSeed, 0x800));
    EXPECT_EQ(memory.CgRam[100], romByte(CgSeed, 100)); // the font is copied into CGRAM
}

TEST_F(MemoryMapTest, ResetKeepsTheVideoPagesAndMainRam) {
    memory.MainRam[0x2345] = 0x77;
    ioOut(bus(), 0xCE, 0, 0x04); // MZ-800 mode, 640-pixel display mode
    ioIn(bus(), 0xE0, 0);
    ASSERT_EQ(mapLetters(m).substr(8, 4), "gggg");
    machineReset(bus());
    EXPECT_EQ(mapLetters(m), "MRRRRRRRggggRTUV");
    EXPECT_EQ(memory.MainRam[0x2345], 0x77);
}

struct BankCase {
    const char* setup; // ports run after the reset
    const char* map;   // the resulting pages
};

class BankSwitchTest : public MemoryMapTest, public ::testing::WithParamInterface<BankCase> {};

TEST_P(BankSwitchTest, PortsRewriteThePageTable) {
    machineReset(bus());
    runPorts(bus(), GetParam().setup);
    EXPECT_EQ(mapLetters(m), GetParam().map) << GetParam().setup;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Mz700, BankSwitchTest, ::testing::Values(
    BankCase{"",                 "MRRRRRRRRRRRRTUV"},
    BankCase{"oE0",              "RRRRRRRRRRRRRTUV"},
    BankCase{"oE1",              "MRRRRRRRRRRRRRRR"},
    BankCase{"oE0 oE2",          "MRRRRRRRRRRRRTUV"},
    BankCase{"oE1 oE3",          "MRRRRRRRRRRRRTUV"},
    BankCase{"iE0",              "MGRRRRRRRRRRcTUV"},
    BankCase{"iE0 iE1",          "MRRRRRRRRRRRRTUV"},
    BankCase{"oE0 oE1 iE0 oE4",  "MRRRRRRRRRRRRTUV"},
    // The lock stops OUT E0-E3; IN E0 and IN E1 still act.
    BankCase{"oE5 oE0",          "MRRRRRRRRRRRRTUV"},
    BankCase{"oE5 oE1",          "MRRRRRRRRRRRRTUV"},
    BankCase{"oE5 oE6 oE0",      "RRRRRRRRRRRRRTUV"},
    BankCase{"oE0 oE5 oE2",      "RRRRRRRRRRRRRTUV"},
    BankCase{"oE1 oE5 oE3",      "MRRRRRRRRRRRRRRR"},
    BankCase{"oE5 iE0",          "MGRRRRRRRRRRcTUV"},
    BankCase{"iE0 oE5 iE1",      "MRRRRRRRRRRRRTUV"},
    // Locked OUT E4 in MZ-700 mode: only its IN E1 part.
    BankCase{"oE0 oE1 iE0 oE5 oE4", "RRRRRRRRRRRRRRRR"}));

INSTANTIATE_TEST_SUITE_P(Mz800, BankSwitchTest, ::testing::Values(
    BankCase{"oCE:00",                 "MRRRRRRRRRRRRRRR"},
    BankCase{"oCE:00 oE4",             "MGRRRRRRggRRRRuV"},
    BankCase{"oCE:00 iE0",             "MGRRRRRRggRRRRRR"},
    BankCase{"oCE:04 iE0",             "MGRRRRRRggggRRRR"},
    BankCase{"oCE:00 iE0 iE1",         "MRRRRRRRRRRRRRRR"},
    BankCase{"oCE:04 iE0 iE1",         "MRRRRRRRRRRRRRRR"},
    BankCase{"oCE:00 oE4 iE1",         "MRRRRRRRRRRRRRuV"},
    BankCase{"oCE:00 oE3",             "MRRRRRRRRRRRRRUV"},
    BankCase{"oCE:00 oE3 oE1",         "MRRRRRRRRRRRRRRR"},
    BankCase{"oCE:00 oE0 oE1 oE3 oE2", "MRRRRRRRRRRRRRUV"},
    // The display mode counts at the moment of the IN; a later change remaps nothing.
    BankCase{"oCE:04 iE0 oCE:00",      "MGRRRRRRggggRRRR"},
    BankCase{"oCE:00 iE0 oCE:04",      "MGRRRRRRggRRRRRR"},
    // OUT E4 acts fully while locked, and maps the monitor ROM over a locked RAM page.
    BankCase{"oCE:00 oE5 oE4",         "MGRRRRRRggRRRRuV"},
    BankCase{"oCE:00 oE0 oE5 oE4",     "MGRRRRRRggRRRRuV"},
    // The mode switch: only leaving MZ-700 mode maps RAM at D000-FFFF.
    BankCase{"oCE:00 oE3 oCE:00",      "MRRRRRRRRRRRRRUV"},
    BankCase{"oCE:00 oE3 oCE:08",      "MRRRRRRRRRRRRRUV"},
    BankCase{"oCE:00 oCE:08 oE3",      "MRRRRRRRRRRRRTUV"}));
// clang-format on

TEST_F(MemoryMapTest, ModeFollowsBitThreeOfPortCe) {
    for (uint8_t value : {0x00, 0x07, 0xF7}) {
        ioOut(bus(), 0xCE, 0, value);
        EXPECT_EQ(m.mode, MachineModeValue::Mz800) << int(value);
        EXPECT_EQ(m.video.gdg.displayMode, value & 7);
    }
    for (uint8_t value : {0x08, 0x0F, 0xFF}) {
        ioOut(bus(), 0xCE, 0, value);
        EXPECT_EQ(m.mode, MachineModeValue::Mz700) << int(value);
    }
}

TEST_F(MemoryMapTest, ResetFromLockedMz800ModeGivesMz700WithTheMonitorRom) {
    machineReset(bus());
    runPorts(bus(), "oCE:00 oE0 oE1 oE5");
    ASSERT_EQ(mapLetters(m).substr(0, 1), "R");
    machineReset(bus());
    EXPECT_EQ(m.mode, MachineModeValue::Mz700);
    EXPECT_FALSE(m.bankLock);
    EXPECT_EQ(mapLetters(m), "MRRRRRRRRRRRRTUV");
}

TEST_F(MemoryMapTest, UpperRomPageServesTheSystemDevicesOnlyUpToE008) {
    machineReset(bus());
    memWrite(0xE000, 0x5A); // 8255 port A
    EXPECT_EQ(m.ppi.portA, 0x5A);
    EXPECT_EQ(memRead(0xE000), 0xFF);
    EXPECT_EQ(memRead(0xE008), 0x7E);
    memWrite(0xE009, 0x11);
    memWrite(0xEFFF, 0x22);
    EXPECT_EQ(memory.UpperRom[9], romByte(UpperSeed, 9));
    EXPECT_EQ(memory.UpperRom[0xFFF], romByte(UpperSeed, 0xFFF));
    EXPECT_EQ(memory.MainRam[0xE009], 0);
    EXPECT_EQ(memRead(0xE009), romByte(UpperSeed, 9));
    EXPECT_EQ(memRead(0xEFFF), romByte(UpperSeed, 0xFFF));

    // With E000-EFFF ReadOnly (OUT E4 in MZ-800 mode) the devices are out of reach.
    runPorts(bus(), "oCE:00 oE4");
    memWrite(0xE000, 0xA5);
    EXPECT_EQ(m.ppi.portA, 0x5A);
    EXPECT_EQ(memRead(0xE000), romByte(UpperSeed, 0));
    EXPECT_EQ(memRead(0xE008), romByte(UpperSeed, 8));
}

TEST_F(MemoryMapTest, Mz700TextAndCharacterPatternsAreWrittenThrough) {
    machineReset(bus());
    memWrite(0xD000, 0x41);
    memWrite(0xDFFF, 0x42);
    EXPECT_EQ(memory.TextVram[0], 0x41);
    EXPECT_EQ(memory.TextVram[0xFFF], 0x42);
    EXPECT_EQ(memRead(0xD000), 0x41);
    EXPECT_EQ(memory.MainRam[0xD000], 0);

    ioIn(bus(), 0xE0, 0);
    EXPECT_EQ(memRead(0xC010), romByte(CgSeed, 0x10));
    memWrite(0xC010, 0x99);
    EXPECT_EQ(memory.CgRam[0x10], 0x99);
    EXPECT_EQ(memory.CgRom[0x10], romByte(CgSeed, 0x10));
    EXPECT_EQ(memRead(0x1010), romByte(CgSeed, 0x10)); // CGROM at 1000, read-only
    memWrite(0x1010, 0x98);
    EXPECT_EQ(memory.CgRom[0x10], romByte(CgSeed, 0x10));
    EXPECT_EQ(memory.MainRam[0xC010], 0);
}

TEST_F(MemoryMapTest, ResetClearsTheTextScreenAndReloadsTheCharacterPatterns) {
    machineReset(bus());
    memWrite(0xD123, 0x55);
    ioIn(bus(), 0xE0, 0);
    memWrite(0xC123, 0x66);
    machineReset(bus());
    EXPECT_EQ(memory.TextVram[0x123], 0);
    EXPECT_EQ(memory.CgRam[0x123], romByte(CgSeed, 0x123));
}

TEST_F(MemoryMapTest, Mz700SettingLoadsTheMz700MonitorAloneAndMarksE800) {
    m.settings.mz700Mode = true;
    machineReset(bus());
    EXPECT_EQ(memRead(0x0000), romByte(Mz700Seed, 0));
    EXPECT_EQ(memRead(0xE800), 0xB7);
    EXPECT_EQ(memRead(0xF000), 0x00); // no upper ROM loaded
    EXPECT_EQ(memory.UpperRom[0], 0x00);
    EXPECT_TRUE(host.warnings().empty());

    // An upper ROM loaded by an earlier reset stays in place.
    m.settings.mz700Mode = false;
    machineReset(bus());
    m.settings.mz700Mode = true;
    machineReset(bus());
    EXPECT_EQ(memRead(0x0000), romByte(Mz700Seed, 0));
    EXPECT_EQ(memRead(0xF000), romByte(UpperSeed, 4096));
    EXPECT_EQ(memRead(0xE800), 0xB7);
}

} // namespace
