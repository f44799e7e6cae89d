// The loop frame: slice ends, the refresh register, the special-register loads and the
// cassette traps.
#include "cpu_fixture.h"

using namespace tavelin;

namespace {

using FrameTest = CpuTest;

// The first line ends at the T-state 228: the slice ends after the instruction that reaches it,
// and the next slice's count starts where the second line's end, 455, is 228 ahead.
TEST_F(FrameTest, TheSliceEndsAtTheFirstInstructionBoundaryAtTheLinesEnd) {
    const struct {
        TStates before;       // the slice's count before a NOP
        uint64_t clock;       // the count's origin after it
        TStates sliceTStates; // the count after it
    } cases[] = {{223, 0, 227}, {224, 227, 1}, {227, 227, 4}, {228, 227, 5}};
    for (const auto& c : cases) {
        powerOn();
        cpu.sliceTStates = c.before;
        cpuStep(); // a NOP
        EXPECT_EQ(m.scheduler.tStateClock, c.clock) << c.before;
        EXPECT_EQ(cpu.sliceTStates, c.sliceTStates) << c.before;
    }
}

TEST_F(FrameTest, RegisterRCountsEveryFetch) {
    // LD R,A with A = 0x85; NOP; DD NOP; CB 00; LD A,R.
    load(0x8000, {0xED, 0x4F, 0x00, 0xDD, 0x00, 0xCB, 0x00, 0xED, 0x5F});
    cpu.PC = 0x8000;
    cpu.A = 0x85;
    step(6);
    EXPECT_EQ(cpu.A, 0x8C); // bit 7 from the latch, 0x85 + 7 below it
    EXPECT_EQ(cpu.RLatch, 0x8C);
    EXPECT_EQ(cpu.PC, 0x8009);
}

TEST_F(FrameTest, SpecialRegisterLoadsReportIff2) {
    struct Load {
        const char* name;
        uint8_t op;
        uint8_t iff2;
        uint8_t a;
        uint8_t f;
    };
    // I = 0x80; RefreshCounter 0x1FD and RLatch 0 before ED 5F, whose two fetches make it 0x1FF.
    const Load loads[] = {
        {"LD A,I with IFF2", 0x57, 1, 0x80, 0x85},
        {"LD A,I without IFF2", 0x57, 0, 0x80, 0x81},
        {"LD A,R: the low seven bits of the counter", 0x5F, 1, 0x7F, 0x2D},
    };
    for (const Load& l : loads) {
        powerOn();
        load(0x8000, {0xED, l.op});
        cpu.PC = 0x8000;
        cpu.I = 0x80;
        cpu.F = 0x01;
        cpu.IFF2 = l.iff2;
        cpu.RefreshCounter = 0x1FD;
        EXPECT_EQ(step(1), 9u) << l.name;
        EXPECT_EQ(cpu.A, l.a) << l.name;
        EXPECT_EQ(cpu.F, l.f) << l.name;
    }
}

TEST_F(FrameTest, LdIAndLdRCopyA) {
    load(0x8000, {0xED, 0x47, 0xED, 0x4F});
    cpu.PC = 0x8000;
    cpu.A = 0xC3;
    step(2);
    EXPECT_EQ(cpu.I, 0xC3);
    EXPECT_EQ(cpu.RefreshCounter, 0xC3u);
    EXPECT_EQ(cpu.RLatch, 0xC3);
}

TEST_F(FrameTest, CassetteTrapsReportAFailureInCarryAlone) {
    for (uint8_t op : {0xFA, 0xFB, 0xFC, 0xFD}) {
        powerOn();
        load(0x8000, {0xED, op, 0xC9});
        cpu.PC = 0x8000;
        cpu.AF = 0x1200;
        cpu.BC = 0x3456;
        cpu.HL = 0x789A;
        EXPECT_EQ(step(1), 8u) << int(op);
        EXPECT_EQ(cpu.AF, 0x1201) << int(op); // no tape dialog is answered: every trap fails
        EXPECT_EQ(cpu.BC, 0x3456);
        EXPECT_EQ(cpu.HL, 0x789A);
        EXPECT_EQ(cpu.PC, 0x8002);
    }
}

// An instruction adds its whole cost before its accesses, so a device sees the moment after the
// instruction: IN A,(CE) reads the scan position 11 T-states on (bit 5 is 1 from T-state 30 of
// the line, bit 7 from 50), LD (E002),A changes the sound line 13 T-states on. The same in
// single passes and in the slice loop, which keeps the count in a local.
TEST_F(FrameTest, DevicesSeeTheInstructionsWholeCostBeforeItsAccess) {
    struct Loop {
        const char* name;
        bool (*run)(MachineBus);
    };
    struct Case {
        uint32_t before;
        uint8_t scanBits; // bits 7 and 5 of IN CE
    };
    for (Loop loop : {Loop{"single passes", machineStep}, Loop{"slice loop", machineRunSlice}}) {
        for (Case c : {Case{18, 0x00}, Case{19, 0x20}, Case{38, 0x20}, Case{39, 0xA0}}) {
            powerOn();
            m.pages.set(0xE, {UpperRomOffset, PageKind::Mapped}); // the system devices
            // IN A,(CE); LD B,A; LD A,1; LD (E002),A; HALT
            load(0x8000, {0xDB, 0xCE, 0x47, 0x3E, 0x01, 0x32, 0x02, 0xE0, 0x76});
            cpu.PC = 0x8000;
            cpu.sliceTStates = c.before;
            const uint32_t lineStart = m.scheduler.tStateClock;
            for (int call = 0; call < 20; ++call) loop.run(bus()); // on to the HALT
            EXPECT_EQ(cpu.B & 0xA0, c.scanBits) << loop.name << ", " << c.before;
            // IN: 11 and 13 wait states; LD B,A 4; LD A,n 7; LD (nn),A 13.
            EXPECT_EQ(m.ppi.soundLineChangedAt, lineStart + c.before + 11 + 13 + 4 + 7 + 13)
                << loop.name << ", " << c.before;
        }
    }
}

TEST_F(FrameTest, EdNoOperationsChangeNothing) {
    for (int op : {0x00, 0x3F, 0x77, 0x7F, 0x80, 0x9F, 0xA4, 0xBF, 0xC0, 0xF9, 0xFE, 0xFF}) {
        powerOn();
        load(0x8000, {0xED, static_cast<uint8_t>(op)});
        setRegisters({.a = 1, .f = 2, .bc = 3, .de = 4, .hl = 5, .ix = 6, .iy = 7});
        EXPECT_EQ(step(1), 8u) << op;
        expectRegisters(
            {.a = 1, .f = 2, .bc = 3, .de = 4, .hl = 5, .ix = 6, .iy = 7, .pc = 0x8002});
        EXPECT_EQ(cpu.RefreshCounter, 2u) << op;
    }
}

} // namespace
