// The monitor's clock on 8253 counters 1 and 2 with its interrupt through 1038h, and its tones
// on counter 0: MELDY with XTEMP, MSTA and MSTP.
#include "free_rom_fixture.h"

namespace tavelin {
namespace {

using ClockAndSoundTest = FreeRomTest;

TEST_F(ClockAndSoundTest, TheClockCountsSecondsAndTurnsToPmAtNoon) {
    bootToPrompt();
    runProgram("monitor_clock", 0x1300); // 11:59:58 AM
    uint32_t start = now();
    runUntil(start + 1500);
    EXPECT_EQ(ram(0x2000), 0);
    EXPECT_EQ(ram16(0x2001), 43199);
    // The half day ends: the counter-2 interrupt, through the vector at 1038h, turns the clock to
    // PM and starts the next half day.
    runUntil(start + 3500);
    EXPECT_EQ(ram(0x2000), 1);
    EXPECT_EQ(ram16(0x2001), 1);
}

TEST_F(ClockAndSoundTest, MelodyPlaysItsNotesThenMstaAndMstpHoldAndStopATone) {
    bootToPrompt();
    runProgram("monitor_sound", 0x1300);
    // Tempo 7: a whole note lasts 32 x 36 ms. A is 440 Hz (1,108,800 / 2520), an octave down
    // and an octave up.
    uint32_t start = now();
    const struct {
        uint32_t atMs;
        uint16_t count;
    } Notes[] = {{600, 2520}, {1750, 5040}, {2900, 1260}};
    for (auto [atMs, count] : Notes) {
        runUntil(start + atMs);
        EXPECT_EQ(m.pit.counter0, count) << atMs;
        EXPECT_EQ(m.toneGate, 1) << atMs;
        EXPECT_EQ(ram(0x2002), 0);
    }
    runUntil(start + 3600);
    EXPECT_EQ(ram(0x2002), 1);
    EXPECT_EQ(ram(0x2000) & 0x01, 0); // carry clear: not stopped by SHIFT+BREAK
    EXPECT_EQ(m.pit.counter0, 1000);  // MSTA: the count at 11A1h
    EXPECT_EQ(m.toneGate, 1);
    press(HostKey::Space);
    EXPECT_EQ(ram(0x2002), 2);
    EXPECT_EQ(m.toneGate, 0); // MSTP: E007h <- 36h, E008h <- 00h
    EXPECT_EQ(m.pit.control, 0x36);
    EXPECT_EQ(m.pit.counter0, 0);
}

} // namespace
} // namespace tavelin
