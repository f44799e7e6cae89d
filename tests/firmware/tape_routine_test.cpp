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
    runUntil(now() + 500);
    EXPECT_EQ(ram(0x2004), 0); // WRINF waits
    press(HostKey::Backspace); // BREAK
    EXPECT_EQ(ram(0x2004), 1);
    EXPECT_EQ(ram(0x2001), 2); // A = 2
    EXPECT_EQ(ram(0x2000) & Carry, Carry);
    runUntil(now() + 500);
    EXPECT_EQ(ram(0x2004), 1); // RDINF waits: BREAK alone is not enough
    press(HostKey::Backspace);
    EXPECT_EQ(ram(0x2004), 1);
    press(HostKey::Backspace, true);
    EXPECT_EQ(ram(0x2004), 2);
    EXPECT_EQ(ram(0x2003), 2);
    EXPECT_EQ(ram(0x2002) & Carry, Carry);
}

} // namespace
} // namespace tavelin
