// PRNT, MSG, MSGX, LETNL, NL, PRNTS and PRNTT from a program: the conversion to display codes,
// the control codes, the registers kept, and scrolling at the bottom line.
#include "free_rom_fixture.h"

namespace tavelin {
namespace {

using PrintTest = FreeRomTest;

TEST_F(PrintTest, ProgramsPrintThroughTheMonitor) {
    bootToPrompt();
    runProgram("monitor_print", 0x1300);
    // CLR, "ABaC", a tab to column 10 and T; HOME, then Z, Y, W and V over the start (nothing
    // for 07h, which has no display code).
    EXPECT_EQ(line(0), "ZYWV      T");
    // 1, two NLs (the second one at column 0 does nothing), a blank and 2, then the cursor
    // moves: right, right, R, up, U, left, left, L, down, D.
    EXPECT_EQ(line(1), "1   LU");
    EXPECT_EQ(line(2), " 2  RD");
    // MSGX shows the cursor-down and CLR codes as their symbols.
    EXPECT_EQ(line(3), "A~~B");
    const uint8_t shown[4] = {0x01, 0xC1, 0xC6, 0x02};
    EXPECT_TRUE(std::equal(shown, shown + 4, m.memory.TextVram + 3 * 40));
    EXPECT_EQ(cursorX(), 4);
    EXPECT_EQ(cursorY(), 0);
    // PRNT kept A BC DE HL; MSG kept A BC DE.
    EXPECT_EQ(ram(0x2000), 'W');
    EXPECT_EQ(ram16(0x2001), 0x1234);
    EXPECT_EQ(ram16(0x2003), 0x5678);
    EXPECT_EQ(ram16(0x2005), 0x9ABC);
    EXPECT_EQ(ram(0x2007), 0x55);
    EXPECT_EQ(ram16(0x2008), 0x4321);
    EXPECT_EQ(ram16(0x200A), ram16(0x200C));

    // 24 lines down, BOTTOM and a new line scroll once; 41 characters from column 0 wrap and
    // scroll again.
    press(HostKey::Space);
    EXPECT_EQ(line(0), " 2  RD");
    EXPECT_EQ(line(1), "A~~B");
    for (int row = 2; row < 22; ++row) EXPECT_EQ(line(row), "") << row;
    EXPECT_EQ(line(22), "    BOTTOM"); // the cursor went down from column 4
    EXPECT_EQ(line(23), "0123456789012345678901234567890123456789");
    EXPECT_EQ(line(24), "!");
    EXPECT_EQ(cursorX(), 1);
    EXPECT_EQ(cursorY(), 24);
    for (int cell = 0; cell < 1000; ++cell)
        ASSERT_EQ(m.memory.TextVram[2048 + cell], 0x71) << "cell " << cell;
}

} // namespace
} // namespace tavelin
