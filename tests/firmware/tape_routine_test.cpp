// The monitor's tape routines without the cassette patch: no tape signal reaches the machine, so
// they wait for the user's break and report it.
#include "free_rom_fixture.h"

namespace tavelin {
namespace {

using TapeRoutineTest = FreeRomTest;

constexpr uint8_t Carry = 0x01;

TEST_F(TapeRoutineTest, WithoutThePatchWritingEndsAtBreakAndReadingAtShiftBreak) {
    m.settings.cmtPatch = false;
    bootToPrompt();
    runProgram("monitor_tape_break", 0x1300);
    // WRINF, RDINF, WRDAT, RDDAT: the writers end at BREAK, the readers only at SHIFT+BREAK.
    const bool writes[] = {true, false, true, false};
    for (uint8_t routine = 0; routine < 4; ++routine) {
        runUntil(now() + 1000);
        EXPECT_EQ(ram(0x2008), routine) << "routine " << int(routine) << " waits";
        press(HostKey::Backspace); // BREAK
        if (!writes[routine]) {
            EXPECT_EQ(ram(0x2008), routine) << "BREAK alone ended routine " << int(routine);
            press(HostKey::Backspace, true);
        }
        EXPECT_EQ(ram(0x2008), routine + 1) << "routine " << int(routine);
        EXPECT_EQ(ram(0x2001 + 2 * routine), 2) << "A of routine " << int(routine);
        EXPECT_EQ(ram(0x2000 + 2 * routine) & Carry, Carry) << "carry of routine " << int(routine);
    }
}

// With the patch, a trap reports its outcome in the carry alone; the monitor's routines answer
// a failure (no file chosen) as a break, and L and S say so.
TEST_F(TapeRoutineTest, PatchedRoutinesThatFailEndLoadAndSaveWithBreak) {
    bootToPrompt();
    const struct {
        uint16_t address;
        uint8_t trap;
    } Patch[] = {{0x0436, 0xFC}, {0x0475, 0xFD}, {0x04D8, 0xFA}, {0x04F8, 0xFB}};
    for (auto [address, trap] : Patch) {
        m.memory.MonitorRom[address] = 0xED;
        m.memory.MonitorRom[address + 1] = trap;
        m.memory.MonitorRom[address + 2] = 0xC9;
    }
    type("L\n");
    EXPECT_EQ(line(2), "BREAK");
    EXPECT_EQ(line(3), "*");
    type("S120012FF1200\n");
    EXPECT_EQ(line(4), "FILENAME?");
    type("PROG\n");
    EXPECT_EQ(line(4), "FILENAME? PROG");
    EXPECT_EQ(line(5), "BREAK");
    EXPECT_EQ(line(6), "*");
    // The header was made ready for the trap: a program from 1200h to 12FFh started at 1200h.
    EXPECT_EQ(ram(0x10F0), 0x01);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.memory.MainRam + 0x10F1), 5), "PROG\r");
    EXPECT_EQ(ram(0x1101), 0x0D);
    EXPECT_EQ(ram16(0x1102), 0x0100);
    EXPECT_EQ(ram16(0x1104), 0x1200);
    EXPECT_EQ(ram16(0x1106), 0x1200);
}

TEST_F(TapeRoutineTest, VerifyWaitsForATapeSignalUntilShiftBreak) {
    bootToPrompt();
    type("V\n");
    runUntil(now() + 500);
    EXPECT_EQ(line(2), "");
    press(HostKey::Backspace, true);
    EXPECT_EQ(line(2), "BREAK");
    EXPECT_EQ(line(3), "*");
}

TEST_F(TapeRoutineTest, SaveRefusesAnEndBeforeTheStart) {
    bootToPrompt();
    type("S130012FF1300\n");
    EXPECT_EQ(line(2), "?");
}

} // namespace
} // namespace tavelin
