// The monitor's commands typed at its prompt: D shows memory, M shows and changes it, J jumps.
#include "free_rom_fixture.h"

#include <cstring>

namespace tavelin {
namespace {

using MonitorCommandTest = FreeRomTest;

TEST_F(MonitorCommandTest, DumpShowsEightBytesALineInHexAndAsCharacters) {
    bootToPrompt();
    const uint8_t bytes[16] = {'A', 'B',  'C',  'D', 'E',  'F',  'G',  'H',
                               '0', 0xA1, 0x5C, '?', 0x00, 0x0D, 0x11, 0xFF};
    std::memcpy(m.memory.MainRam + 0x1200, bytes, sizeof bytes);
    type("D1200 120F\n");
    EXPECT_EQ(line(1), "*D1200 120F");
    EXPECT_EQ(line(2), "1200 41 42 43 44 45 46 47 48 ABCDEFGH");
    // A1h is a, 5Ch \; 00h and 0Dh have no display code and show "."; 11h shows its control
    // symbol (display code C1h) and FFh display code 60h.
    EXPECT_EQ(line(3), "1208 30 A1 5C 3F 00 0D 11 FF 0a\\?..~~");
    EXPECT_EQ(m.memory.TextVram[3 * 40 + 35], 0xC1);
    EXPECT_EQ(m.memory.TextVram[3 * 40 + 36], 0x60);
    EXPECT_EQ(line(4), "*");
}

TEST_F(MonitorCommandTest, DumpWithoutAnEndShowsSixteenLines) {
    bootToPrompt();
    type("D2000\n");
    EXPECT_EQ(line(2), "2000 00 00 00 00 00 00 00 00 ........");
    EXPECT_EQ(line(17), "2078 00 00 00 00 00 00 00 00 ........");
    EXPECT_EQ(line(18), "*");
}

TEST_F(MonitorCommandTest, DumpPastTheBottomScrollsTheScreen) {
    bootToPrompt();
    type("D200020FF\n"); // 32 lines
    runUntil(now() + 1000);
    EXPECT_EQ(line(22), "20F0 00 00 00 00 00 00 00 00 ........");
    EXPECT_EQ(line(23), "20F8 00 00 00 00 00 00 00 00 ........");
    EXPECT_EQ(line(24), "*");
    EXPECT_EQ(line(0), "2040 00 00 00 00 00 00 00 00 ........"); // ten lines up
}

TEST_F(MonitorCommandTest, ModifyShowsEachByteAndWritesTheLastValueOnTheLine) {
    bootToPrompt();
    m.memory.MainRam[0x1202] = 0x99;
    type("M1200\n");
    EXPECT_EQ(line(2), "1200 00");
    EXPECT_EQ(cursorX(), 8);
    type("55\n"); // a new value after the shown one
    type("A\n");  // one digit
    type("\n");   // kept
    // Back to the shown value with the cursor and over it: the line holds the new value alone.
    press(HostKey::Left);
    press(HostKey::Left);
    press(HostKey::Left);
    type("7E\n");
    press(HostKey::Backspace, true); // SHIFT+BREAK ends
    EXPECT_EQ(ram(0x1200), 0x55);
    EXPECT_EQ(ram(0x1201), 0x0A);
    EXPECT_EQ(ram(0x1202), 0x99);
    EXPECT_EQ(ram(0x1203), 0x7E);
    EXPECT_EQ(ram(0x1204), 0x00);
    EXPECT_EQ(line(2), "1200 00 55");
    EXPECT_EQ(line(3), "1201 00 A");
    EXPECT_EQ(line(4), "1202 99");
    EXPECT_EQ(line(5), "1203 7E");
    EXPECT_EQ(line(6), "1204 00");
    EXPECT_EQ(line(7), "*");
}

TEST_F(MonitorCommandTest, ModifyTakesTheAddressFromTheLine) {
    bootToPrompt();
    type("M1200\n");
    // Over the shown address: 1300 and a value.
    for (int i = 0; i < 8; ++i) press(HostKey::Left);
    type("1300 42\n");
    EXPECT_EQ(ram(0x1300), 0x42);
    EXPECT_EQ(ram(0x1200), 0x00);
    EXPECT_EQ(line(3), "1301 00");
}

TEST_F(MonitorCommandTest, ModifyShowsTheSameAddressAgainAfterALineWithoutAValue) {
    bootToPrompt();
    type("M1200\n");
    type("XY\n");
    EXPECT_EQ(line(3), "1200 00");
    EXPECT_EQ(ram(0x1200), 0x00);
}

TEST_F(MonitorCommandTest, JumpRunsAProgramThatReturnsToThePrompt) {
    bootToPrompt();
    runProgram("monitor_count", 0x1300);
    EXPECT_EQ(ram(0x2000), 1);
    EXPECT_EQ(line(2), "*");
    type("J1300\n");
    EXPECT_EQ(ram(0x2000), 2);
    EXPECT_EQ(line(3), "*");
}

TEST_F(MonitorCommandTest, ProgramsEndThroughTheCommandLoopAt00AD) {
    bootToPrompt();
    runProgram("monitor_reenter", 0x1300);
    EXPECT_EQ(ram(0x2000), 0x5A);
    EXPECT_EQ(line(2), "*");
    EXPECT_EQ(cursorX(), 1);
    EXPECT_GE(m.cpu.SP, 0x1000); // the monitor's own stack again
    EXPECT_LE(m.cpu.SP, 0x10F0);
}

TEST_F(MonitorCommandTest, UnknownCommandsAndBadAddressesAnswerWithAQuestionMark) {
    bootToPrompt();
    type("Q\n");
    EXPECT_EQ(line(2), "?");
    EXPECT_EQ(line(3), "*");
    type("J12G0\n");
    EXPECT_EQ(line(4), "?");
    EXPECT_EQ(line(5), "*");
    type("\n"); // an empty line: just the prompt again
    EXPECT_EQ(line(6), "*");
}

TEST_F(MonitorCommandTest, BTurnsTheKeyClickOnAndOff) {
    bootToPrompt();
    auto clicks = [this](HostKey key) {
        uint32_t end = testing::typeKey(host, now(), key) + AnswerMs;
        bool clicked = false;
        while (now() < end) {
            EXPECT_TRUE(machineRunSlice(t.bus()));
            clicked = clicked || (m.toneGate == 1 && m.pit.counter0 == 554); // 2 kHz
        }
        return clicked;
    };
    EXPECT_FALSE(clicks(HostKey::A));
    type("\n");
    type("B\n");
    EXPECT_TRUE(clicks(HostKey::A));
    EXPECT_EQ(m.toneGate, 0);
    type("\n");
    type("B\n");
    EXPECT_FALSE(clicks(HostKey::A));
}

} // namespace
} // namespace tavelin
