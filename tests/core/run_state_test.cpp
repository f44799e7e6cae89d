#include "bus/page_table.h"
#include "bus/scheduler.h"
#include "core/run_state.h"
#include "cpu/cpu_run.h"
#include "cpu/z80_state.h"
#include "machine_fixture.h"

#include <gtest/gtest.h>

using namespace tavelin;

namespace {

using RunStateTest = MachineTest;

TEST_F(RunStateTest, LastWriteWinsBeforeTheLoopLooks) {
    // F11 and then F10 before the loop looks: only the quit takes effect.
    RunState = RunStateValue::ResetRequested;
    RunState = RunStateValue::QuitRequested;
    cpuRun(0x1234, 0x5678);
    EXPECT_EQ(Z80.PC, 0x1235); // exactly one instruction, the NOP at 0x1234
    EXPECT_EQ(Z80.SP, 0x5678); // registers keep their values: no reset ran
    EXPECT_EQ(PageTable[0].kind, PageKind::Ram);
    EXPECT_EQ(SliceTStates, 4u);
}

TEST_F(RunStateTest, QuitEndsTheLoopAtTheNextEventPump) {
    host.pressKey(50, HostKey::F10);
    cpuRun(0x0000, 0x10F0);
    EXPECT_EQ(RunState, RunStateValue::QuitRequested);
    // Events are pumped every 19 ms of emulated time, so the F10 at 50 ms is seen at 57 ms.
    EXPECT_EQ(host.clockMs(), 57u);
    EXPECT_EQ(host.pumpCount(), 3u);
    uint64_t now = TStateClock + SliceTStates;
    EXPECT_GT(now, 57u * 3530);
    EXPECT_LT(now, 58u * 3600);
    EXPECT_EQ(Z80.RefreshCounter, now / 4); // cleared memory: every instruction a NOP
}

void scribbleAndReset() {
    Z80.AF = Z80.BC = Z80.DE = Z80.HL = 0x1111;
    Z80.AF_ = Z80.BC_ = Z80.DE_ = Z80.HL_ = 0x2222;
    Z80.IX = Z80.IY = 0x3333;
    Z80.SP = 0x4444;
    Z80.PC = 0x8000;
    Z80.I = Z80.RLatch = 0x55;
    Z80.IFF1 = Z80.IFF2 = 1;
    Z80.ImCode = 3;
    Z80.indexSelect = IndexSelect::IY;
    Z80.RefreshCounter = 1000;
    RunState = RunStateValue::ResetRequested;
}

TEST_F(RunStateTest, ResetClearsTheRegisters) {
    host.startTimer(30, scribbleAndReset);
    host.pressKey(40, HostKey::F10);
    cpuRun(0x0000, 0x10F0);
    // After the reset, 19 ms of NOPs from address 0 ran until the F10 was pumped.
    EXPECT_EQ(Z80.AF | Z80.BC | Z80.DE | Z80.HL, 0);
    EXPECT_EQ(Z80.AF_ | Z80.BC_ | Z80.DE_ | Z80.HL_, 0);
    EXPECT_EQ(Z80.IX | Z80.IY | Z80.SP, 0);
    EXPECT_EQ(Z80.I | Z80.RLatch | Z80.IFF1 | Z80.IFF2 | Z80.ImCode, 0);
    EXPECT_EQ(Z80.indexSelect, IndexSelect::HL);
    EXPECT_EQ(static_cast<uint32_t>(Z80.PC), Z80.RefreshCounter);
    EXPECT_GT(Z80.PC, 0);
    EXPECT_LT(Z80.PC, 0x8000); // counted from 0, not from the scribbled PC
    EXPECT_EQ(PageTable[0].window, Memory.MonitorRom); // the reset mapped the monitor ROM
    EXPECT_EQ(PageTable[0].kind, PageKind::ReadOnly);
}

} // namespace
