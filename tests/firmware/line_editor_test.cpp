// GETL, the monitor's line editor: typing over the screen, the cursor keys, DEL and INST, and
// CR taking the whole line under the cursor.
#include "free_rom_fixture.h"

namespace tavelin {
namespace {

using LineEditorTest = FreeRomTest;

constexpr uint16_t LineBuffer = 0x11A3;

std::string bufferText(const Machine& m) {
    std::string text;
    for (uint16_t a = LineBuffer; a < LineBuffer + 81 && m.memory.MainRam[a] != 0x0D; ++a)
        text += static_cast<char>(m.memory.MainRam[a]);
    return text;
}

TEST_F(LineEditorTest, CursorKeysDelAndInstEditTheLine) {
    bootToPrompt();
    type("ABCD");
    EXPECT_EQ(cursorX(), 5);
    press(HostKey::Left);
    press(HostKey::Left);
    type("X"); // over C
    EXPECT_EQ(line(1), "*ABXD");
    press(HostKey::Insert); // a blank at the cursor, D moves right
    EXPECT_EQ(line(1), "*ABX D");
    EXPECT_EQ(cursorX(), 4);
    type("YZ"); // over the blank and the D
    EXPECT_EQ(line(1), "*ABXYZ");
    press(HostKey::Left);
    press(HostKey::Delete); // the Y left of the cursor goes
    EXPECT_EQ(line(1), "*ABXZ");
    EXPECT_EQ(cursorX(), 4);
    press(HostKey::Right);
    press(HostKey::Right);
    press(HostKey::Right);
    type("Q"); // three columns on: blanks between
    EXPECT_EQ(line(1), "*ABXZ  Q");
    press(HostKey::Left, false);
    press(HostKey::Left, false);
    press(HostKey::Left, false);
    press(HostKey::Left, false);
    press(HostKey::Left, false);
    press(HostKey::Left, false); // back on the X: CR takes the whole line anyway
    type("\n");
    EXPECT_EQ(bufferText(m), "*ABXZ  Q");
    EXPECT_EQ(line(2), "?");
}

TEST_F(LineEditorTest, TrailingBlanksAreDroppedAndLowerCaseComesBackInTheMonitorsCodes) {
    bootToPrompt();
    type("Ab,1 ");
    press(HostKey::Right);
    type("\n");
    const std::string expected = {'*', 'A', static_cast<char>(0x9A), ',', '1'}; // 9Ah: b
    EXPECT_EQ(bufferText(m), expected);
    EXPECT_EQ(line(1), "*Ab,1");
}

TEST_F(LineEditorTest, CrTakesTheLineUnderTheCursorAfterMovingUp) {
    bootToPrompt();
    runProgram("monitor_count", 0x1300); // "*J1300" on line 1, the prompt on line 2
    ASSERT_EQ(ram(0x2000), 1);
    press(HostKey::Up);
    EXPECT_EQ(cursorY(), 1);
    type("\n");
    EXPECT_EQ(ram(0x2000), 2);
    EXPECT_EQ(bufferText(m), "*J1300");
}

TEST_F(LineEditorTest, ShiftBreakEndsTheLineWithEscape) {
    bootToPrompt();
    type("D1200");
    press(HostKey::Backspace, true);
    EXPECT_EQ(ram(LineBuffer), 0x1B);
    EXPECT_EQ(ram(LineBuffer + 1), 0x0D);
    EXPECT_EQ(line(2), "*"); // nothing ran
}

TEST_F(LineEditorTest, HomeClearAndCursorMovesAtTheEdges) {
    bootToPrompt();
    press(HostKey::Delete, true); // SHIFT+DEL: HOME
    EXPECT_EQ(cursorX(), 0);
    EXPECT_EQ(cursorY(), 0);
    press(HostKey::Up); // top line: stays
    EXPECT_EQ(cursorY(), 0);
    press(HostKey::Left); // top left: stays
    EXPECT_EQ(cursorX(), 0);
    press(HostKey::Down);
    press(HostKey::Left); // start of a line: end of the line above
    EXPECT_EQ(cursorX(), 39);
    EXPECT_EQ(cursorY(), 0);
    press(HostKey::Right); // end of a line: start of the next
    EXPECT_EQ(cursorX(), 0);
    EXPECT_EQ(cursorY(), 1);
    press(HostKey::Insert, true); // SHIFT+INST: CLR
    EXPECT_EQ(screen(), std::string(25, '\n'));
    EXPECT_EQ(cursorX(), 0);
    EXPECT_EQ(cursorY(), 0);
}

TEST_F(LineEditorTest, AHeldKeyRepeatsAfterHalfASecond) {
    bootToPrompt();
    runUntil(testing::typeKey(host, now(), HostKey::A, false, {300, 60}) + 100);
    EXPECT_EQ(line(1), "*A");
    // Held for a second: the repeats begin after about 480 ms and come about 20 times a second.
    runUntil(testing::typeKey(host, now(), HostKey::B, false, {1000, 60}) + 100);
    size_t repeats = line(1).size() - 3;
    EXPECT_GE(repeats, 9u) << line(1);
    EXPECT_LE(repeats, 12u) << line(1);
    EXPECT_EQ(line(1).find_first_not_of('B', 2), std::string::npos);
}

} // namespace
} // namespace tavelin
