// The free ROM set from the reset: the monitor's cold start in the MZ-700 set-up, the upper
// ROM's start-up menu in the MZ-800 set-up, and the monitor's look at E800h for an expansion ROM.
#include "free_rom_fixture.h"

#include <algorithm>
#include <fstream>

namespace tavelin {
namespace {

using MonitorBootTest = FreeRomTest;

constexpr const char* Banner = "** TAVELIN MONITOR **";

TEST_F(MonitorBootTest, Mz700SetupStartsTheMonitorAtItsPrompt) {
    std::fill(std::begin(m.memory.MainRam), std::end(m.memory.MainRam), 0xAA); // old RAM
    powerOn(true);
    runUntil(BootMs);

    EXPECT_EQ(screen(), std::string(Banner) + "\n*\n" + std::string(23, '\n'));
    EXPECT_EQ(cursorX(), 1);
    EXPECT_EQ(cursorY(), 1);
    // Every cell in white on blue; the cursor's cell may show its colours swapped.
    for (int cell = 0; cell < 1000; ++cell) {
        uint8_t attribute = m.memory.TextVram[2048 + cell];
        if (cell == 41)
            EXPECT_TRUE(attribute == 0x71 || attribute == 0x17) << int(attribute);
        else
            ASSERT_EQ(attribute, 0x71) << "cell " << cell;
    }
    // The work area is cleared, the timer vector set, interrupts on in mode 1.
    for (uint16_t address = 0x10F0; address < 0x1170; ++address) ASSERT_EQ(ram(address), 0);
    EXPECT_EQ(ram(0x1038), 0xC3);
    EXPECT_LT(ram16(0x1039), 0x1000);
    EXPECT_EQ(m.cpu.ImCode, 2); // IM 1
    EXPECT_EQ(m.cpu.IFF1, 1);
    // The 8255 after 8Ah, 07h, 05h: motor switch and counter-2 interrupt enable set.
    EXPECT_EQ(m.ppi.control, 0x05);
    EXPECT_EQ(m.ppi.portC & 0x0C, 0x0C);
    EXPECT_TRUE(host.warnings().empty());
}

TEST_F(MonitorBootTest, ColdStartRingsTheBell) {
    powerOn(true);
    bool rang = false;
    while (now() < BootMs && !rang) {
        ASSERT_TRUE(machineRunSlice(t.bus()));
        rang = m.toneGate == 1 && m.pit.counter0 == 1260; // about 880 Hz
    }
    EXPECT_TRUE(rang);
    uint32_t start = now();
    while (now() < BootMs && m.toneGate == 1) ASSERT_TRUE(machineRunSlice(t.bus()));
    EXPECT_EQ(m.toneGate, 0);
    EXPECT_NEAR(now() - start, 100, 10);
}

TEST_F(MonitorBootTest, Mz800SetupShowsTheStartUpMenu) {
    powerOn(false);
    runUntil(BootMs);
    EXPECT_EQ(screen(), "** TAVELIN MZ-800 START-UP **\n"
                        "\n"
                        "C  LOAD A TAPE PROGRAM AND RUN IT\n"
                        "M  MZ-700 MONITOR\n"
                        "\n"
                        "PRESS C OR M\n" +
                            std::string(19, '\n'));
    EXPECT_TRUE(host.warnings().empty());
}

TEST_F(MonitorBootTest, MenuEntersTheMonitorAtItsPrompt) {
    powerOn(false);
    runUntil(BootMs);
    press(HostKey::M);
    runUntil(now() + BootMs);
    EXPECT_EQ(line(0), Banner);
    EXPECT_EQ(line(1), "*");
    EXPECT_EQ(line(2), "");
    EXPECT_EQ(cursorX(), 1);
}

TEST_F(MonitorBootTest, MenuLoadsFromTapeThroughTheMonitorsLoadCommand) {
    powerOn(false);
    runUntil(BootMs);
    press(HostKey::C);
    runUntil(now() + BootMs);
    EXPECT_EQ(line(0), Banner);
    EXPECT_EQ(line(1), "*L");
}

// A monitor image that finds 00h at E800h gives the machine to the expansion ROM there.
TEST_F(MonitorBootTest, ColdStartJumpsToAnExpansionRomThatStartsWithNop) {
    testing::installFreeRomSet(t.romFolder());
    std::filesystem::copy_file(t.romFolder() / "MZ700.rom", t.romFolder() / "MZ700a.rom",
                               std::filesystem::copy_options::overwrite_existing);
    std::vector<uint8_t> upper(8192, 0xFF);
    const uint8_t expansion[] = {0x00, 0x3E, 0x77, 0x32, 0x00, 0x20, 0x18, 0xFE}; // NOP; mark; JR $
    std::copy(std::begin(expansion), std::end(expansion), upper.begin() + 0x800);
    std::ofstream(t.romFolder() / "9Z_504M.rom", std::ios::binary)
        .write(reinterpret_cast<const char*>(upper.data()), 8192);
    m.settings.mz700Mode = false;
    cpuReset(m.cpu);
    requestReset(m.signals);
    runUntil(50);
    EXPECT_EQ(ram(0x2000), 0x77);
    EXPECT_EQ(line(0), ""); // the monitor did not start
}

} // namespace
} // namespace tavelin
