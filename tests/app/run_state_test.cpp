#include "cpu/signals.h"
#include "cpu/z80_state.h"
#include "machine/machine_bus.h"
#include "machine/memory.h"
#include "machine_fixture.h"

#include <gtest/gtest.h>

using namespace tavelin;

namespace {

using RunStateTest = MachineTest;

TEST_F(RunStateTest, LastWriteWinsBeforeTheLoopLooks) {
    // F11 and then F10 before the loop looks: only the quit takes effect.
    requestReset(m.signals);
    requestQuit(m.signals);
    machineRun(bus(), 0x1234, 0x5678);
    EXPECT_EQ(m.signals.pending, SignalQuit);
    EXPECT_EQ(cpu.PC, 0x1235); // exactly one instruction, the NOP at 0x1234
    EXPECT_EQ(cpu.SP, 0x5678); // registers keep their values: no reset ran
    EXPECT_EQ(m.pages[0].kind, PageKind::Ram);
    EXPECT_EQ(cpu.sliceTStates, 4u);
}

TEST_F(RunStateTest, QuitEndsTheLoopAtTheNextEventPump) {
    host.pressKey(50, HostKey::F10);
    machineRun(bus(), 0x0000, 0x10F0);
    EXPECT_TRUE(m.signals.pending & SignalQuit);
    // Events are pumped once a frame, at the start of its blanking: at lines 200, 512 and 824,
    // 12.81, 32.80 and 52.78 ms, so the F10 at 50 ms is seen at the third, at the T-state
    // 187,213 (824 lines of 227.2), and the loop ends after the next NOP.
    EXPECT_EQ(host.clockMs(), 52u);
    EXPECT_EQ(host.pumpCount(), 3u);
    uint64_t now = schedulerNow(m.scheduler, cpu.sliceTStates);
    EXPECT_EQ(now, 187'220u);               // the first NOP boundary past 187,213, and one NOP more
    EXPECT_EQ(cpu.RefreshCounter, now / 4); // cleared memory: every instruction a NOP
}

void scribbleAndReset(Machine& m) {
    Z80State& z = m.cpu;
    z.AF = z.BC = z.DE = z.HL = 0x1111;
    z.AF_ = z.BC_ = z.DE_ = z.HL_ = 0x2222;
    z.IX = z.IY = 0x3333;
    z.SP = 0x4444;
    z.PC = 0x8000;
    z.I = z.RLatch = 0x55;
    z.IFF1 = z.IFF2 = 1;
    z.ImCode = 3;
    z.indexSelect = IndexSelect::IY;
    z.RefreshCounter = 1000;
    requestReset(m.signals);
}

TEST_F(RunStateTest, ResetClearsTheRegisters) {
    // Without the cassette patch the cleared monitor is NOPs all through.
    m.settings.cmtPatch = false;
    t.events.onTimerTick = [this] { scribbleAndReset(m); };
    host.startTimer(30);
    host.pressKey(40, HostKey::F10);
    machineRun(bus(), 0x0000, 0x10F0);
    // After the reset, 19 ms of NOPs from address 0 ran until the F10 was pumped.
    EXPECT_EQ(cpu.AF | cpu.BC | cpu.DE | cpu.HL, 0);
    EXPECT_EQ(cpu.AF_ | cpu.BC_ | cpu.DE_ | cpu.HL_, 0);
    EXPECT_EQ(cpu.IX | cpu.IY | cpu.SP, 0);
    EXPECT_EQ(cpu.I | cpu.RLatch | cpu.IFF1 | cpu.IFF2 | cpu.ImCode, 0);
    EXPECT_EQ(cpu.indexSelect, IndexSelect::HL);
    EXPECT_EQ(static_cast<uint32_t>(cpu.PC), cpu.RefreshCounter);
    EXPECT_GT(cpu.PC, 0);
    EXPECT_LT(cpu.PC, 0x8000);                      // counted from 0, not from the scribbled PC
    EXPECT_EQ(m.pages[0].window, MonitorRomOffset); // the reset mapped the monitor ROM
    EXPECT_EQ(m.pages[0].kind, PageKind::ReadOnly);
}

} // namespace
