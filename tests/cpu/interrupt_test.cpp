// Interrupt acceptance, the instructions that hold a request for one more instruction, and
// HALT with the scheduler.
#include "cpu_fixture.h"

using namespace tavelin;

namespace {

constexpr uint16_t CodeAt = 0x1234;
constexpr uint16_t StackTop = 0xC000;
constexpr uint8_t TestSource = 0x80; // the request bit of the device these tests stand in for

struct InterruptCase {
    const char* name;
    std::vector<uint8_t> code; // at 0x1234
    uint8_t iff1;              // IFF2 the same
    uint8_t imCode;
    int requestBeforePass; // 1-based; the device stores InterruptRequested before that pass
    int passes;
    uint16_t pc;
    int pushed; // the return address on the stack, -1 when nothing was pushed
    uint64_t tStates;
    uint8_t pending = 0; // the signals left pending
    uint8_t i = 0;
    uint8_t vector = 0;
    MemoryBytes memory = {};
};

class InterruptTest : public CpuTest {
protected:
    void run(const InterruptCase& c) {
        SCOPED_TRACE(c.name);
        powerOn();
        load(CodeAt, c.code);
        poke(c.memory);
        cpu.PC = CodeAt;
        cpu.SP = StackTop;
        cpu.IFF1 = cpu.IFF2 = c.iff1;
        cpu.ImCode = c.imCode;
        cpu.I = c.i;
        m.signals.vector = c.vector;
        uint32_t refreshBefore = cpu.RefreshCounter;
        uint64_t t = 0;
        for (int pass = 1; pass <= c.passes; ++pass) {
            if (pass == c.requestBeforePass) requestInterrupt(m.signals, TestSource);
            t += step(1);
        }
        EXPECT_EQ(cpu.PC, c.pc);
        EXPECT_EQ(t, c.tStates);
        EXPECT_EQ(m.signals.pending, c.pending);
        if (c.pushed >= 0) {
            EXPECT_EQ(cpu.SP, StackTop - 2);
            EXPECT_EQ(memory.MainRam[StackTop - 2] | memory.MainRam[StackTop - 1] << 8, c.pushed);
            EXPECT_EQ(cpu.IFF1 | cpu.IFF2, 0);
        } else {
            EXPECT_EQ(cpu.SP, StackTop);
        }
        // Acceptance is no fetch: only the passes count in the refresh register.
        EXPECT_EQ(cpu.RefreshCounter - refreshBefore,
                  static_cast<uint32_t>(c.passes + (c.code[0] == 0xED ? c.passes : 0)));
    }
};

TEST_F(InterruptTest, AcceptanceByModeAndHold) {
    const InterruptCase cases[] = {
        {"mode 1 (ImCode 2) after a NOP", {0x00}, 1, 2, 1, 1, 0x0038, 0x1235, 16},
        {"mode 0 (ImCode 0) calls 0x0038 as well", {0x00}, 1, 0, 1, 1, 0x0038, 0x1235, 16},
        {"ImCode 1 (ED 4E) calls 0x0038", {0x00}, 1, 1, 1, 1, 0x0038, 0x1235, 16},
        {"mode 2 (ImCode 3) through the table at I * 256 + vector",
         {0x00},
         1,
         3,
         1,
         1,
         0x5678,
         0x1235,
         22,
         0,
         0x80,
         0x20,
         {{0x8020, 0x78}, {0x8021, 0x56}}},
        {"mode 2 table word at 0xFFFF takes its high byte from 0x0000",
         {0x00},
         1,
         3,
         1,
         1,
         0x5678,
         0x1235,
         22,
         0,
         0xFF,
         0xFF,
         {{0xFFFF, 0x78}, {0x0000, 0x56}}},
        {"IFF1 = 0: the request is dropped", {0x00}, 0, 2, 1, 1, 0x1235, -1, 4},
        {"dropped requests stay dropped after a later EI",
         {0x00, 0xFB, 0x00},
         0,
         2,
         1,
         3,
         0x1237,
         -1,
         12},
        {"EI holds a pending request", {0xFB, 0x00}, 0, 2, 1, 1, 0x1235, -1, 4, SignalInterrupt},
        {"EI: the request is taken after the next instruction",
         {0xFB, 0x00},
         0,
         2,
         1,
         2,
         0x0038,
         0x1236,
         20},
        {"DI holds the request, then it is dropped", {0xF3, 0x00}, 1, 2, 1, 2, 0x1236, -1, 8},
        {"DD holds the request until its instruction has run",
         {0xDD, 0x21, 0x34, 0x12},
         1,
         2,
         1,
         2,
         0x0038,
         0x1238,
         26},
        {"a NOP followed by HALT: the interrupt returns behind the HALT",
         {0x00, 0x76},
         1,
         2,
         1,
         1,
         0x0038,
         0x1236,
         16},
        {"HALT with a request pending falls through, then it is taken",
         {0x76},
         1,
         2,
         1,
         1,
         0x0038,
         0x1235,
         16},
        {"between two iterations of LDIR: the block instruction resumes",
         {0xED, 0xB0},
         1,
         2,
         2,
         2,
         0x0038,
         0x1234,
         54},
    };
    for (const InterruptCase& c : cases) run(c);
}

TEST_F(InterruptTest, InterruptModeInstructions) {
    const std::pair<uint8_t, uint8_t> modes[] = {{0x46, 0}, {0x66, 0}, {0x4E, 1}, {0x6E, 1},
                                                 {0x56, 2}, {0x76, 2}, {0x5E, 3}, {0x7E, 3}};
    for (auto [op, imCode] : modes) {
        powerOn();
        cpu.ImCode = imCode == 3 ? 0 : 3;
        load(0x8000, {0xED, op});
        cpu.PC = 0x8000;
        step(1);
        EXPECT_EQ(cpu.ImCode, imCode) << "ED " << int(op);
    }
}

TEST_F(InterruptTest, ReturnsAndTheInterruptFlipFlops) {
    struct Return {
        uint8_t op;
        uint8_t iff1After;
    };
    // IFF1 = 0, IFF2 = 1 before: only RETN copies IFF2.
    const Return returns[] = {{0x45, 1}, {0x4D, 0}, {0x55, 0}, {0x5D, 0},
                              {0x65, 0}, {0x6D, 0}, {0x75, 0}, {0x7D, 0}};
    for (Return r : returns) {
        powerOn();
        load(0x8000, {0xED, r.op});
        load(0xBFFE, {0x78, 0x56});
        cpu.PC = 0x8000;
        cpu.SP = 0xBFFE;
        cpu.IFF1 = 0;
        cpu.IFF2 = 1;
        EXPECT_EQ(step(1), 14u);
        EXPECT_EQ(cpu.PC, 0x5678) << "ED " << int(r.op);
        EXPECT_EQ(cpu.SP, 0xC000);
        EXPECT_EQ(cpu.IFF1, r.iff1After) << "ED " << int(r.op);
        EXPECT_EQ(cpu.IFF2, 1);
    }
}

class HaltTest : public CpuTest {
protected:
    void SetUp() override {
        load(0x2000, {0x76, 0x00});
        cpu.PC = 0x2000;
        cpu.SP = StackTop;
    }
    // Passes until the request has been raised, between two slices, and looked at, after the
    // next pass.
    void runUntilTheInterrupt() {
        // A device that raises an interrupt from inside the scheduler, as the periodic ones do.
        t.events.onTimerTick = [this] {
            ++timerFired;
            requestInterrupt(m.signals, TestSource);
        };
        host.startTimer(5);
        for (int pass = 0; pass < 200000 && timerFired == 0; ++pass) cpuStep();
        ASSERT_EQ(timerFired, 1);
        host.stopTimer();
        cpuStep();
    }

    int timerFired = 0;
};

// Each pass of a waiting HALT runs its NOPs of 4 T-states up to the first boundary at or past
// the line's end (228, 455, 682), as one NOP a pass would, each counted in R.
TEST_F(HaltTest, WaitsInNopsToTheLinesEnd) {
    cpu.sliceTStates = 100;
    for (uint64_t end : {228u, 456u, 684u}) {
        cpuStep();
        EXPECT_EQ(cpu.PC, 0x2000);
        EXPECT_EQ(now(), end);
        EXPECT_EQ(cpu.RefreshCounter, (end - 100) / 4);
    }
    EXPECT_EQ(m.scheduler.line, 3u);
}

TEST_F(HaltTest, InterruptReturnsBehindTheHalt) {
    cpu.IFF1 = cpu.IFF2 = 1;
    cpu.ImCode = 2;
    runUntilTheInterrupt();
    EXPECT_EQ(cpu.PC, 0x0038);
    EXPECT_EQ(memory.MainRam[StackTop - 2] | memory.MainRam[StackTop - 1] << 8, 0x2001);
    EXPECT_EQ(m.signals.pending, 0);
}

TEST_F(HaltTest, WithInterruptsDisabledTheRequestIsDroppedAndTheHaltGoesOn) {
    runUntilTheInterrupt();
    for (int pass = 0; pass < 1000; ++pass) cpuStep();
    EXPECT_EQ(cpu.PC, 0x2000);
    EXPECT_EQ(cpu.SP, StackTop);
    EXPECT_EQ(m.signals.pending, 0);
}

TEST_F(HaltTest, FallsThroughWhileTheDebuggerIsOpen) {
    setDebuggerOpen(m.signals, true);
    cpu.sliceTStates = 100;
    cpuStep();
    EXPECT_EQ(cpu.PC, 0x2001);
    EXPECT_EQ(cpu.sliceTStates, 104u); // 4 T-states, as a NOP
    EXPECT_EQ(m.signals.pending, SignalDebugger);
    cpuStep();
    EXPECT_EQ(cpu.PC, 0x2002);
}

// A request taken while the debugger window is open leaves it open: a HALT in the interrupt
// routine falls through as well.
TEST_F(HaltTest, AnInterruptTakenWhileTheDebuggerIsOpenLeavesItOpen) {
    load(0x0038, {0x76, 0x00});
    cpu.IFF1 = cpu.IFF2 = 1;
    cpu.ImCode = 2;
    setDebuggerOpen(m.signals, true);
    requestInterrupt(m.signals, TestSource);
    cpuStep();
    EXPECT_EQ(cpu.PC, 0x0038);
    EXPECT_EQ(m.signals.pending, SignalDebugger);
    cpuStep();
    EXPECT_EQ(cpu.PC, 0x0039);
    EXPECT_EQ(m.signals.pending, SignalDebugger);
}

TEST_F(HaltTest, BehindAPrefixItWaitsAsWell) {
    powerOn();
    load(0x2000, {0xDD, 0x76});
    cpu.PC = 0x2000;
    EXPECT_EQ(step(2), 228u);  // the prefix, the HALT and its NOPs up to the line's end
    EXPECT_EQ(cpu.PC, 0x2001); // back to the HALT byte; the next passes run it unprefixed
    EXPECT_EQ(step(1), 228u);  // to 456, the first NOP boundary past 455
    EXPECT_EQ(cpu.PC, 0x2001);
}

TEST_F(HaltTest, AResetAfterAPrefixClearsTheIndexSelection) {
    load(0x2000, {0xDD});
    requestReset(m.signals);
    cpuStep();
    EXPECT_EQ(cpu.indexSelect, IndexSelect::HL);
    EXPECT_EQ(cpu.PC, 0x0000);
    EXPECT_EQ(m.signals.pending, 0);
}

} // namespace
