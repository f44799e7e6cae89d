// The slice loop runs exactly the passes of the reference step: the same program from the same
// state gives the same registers, memory and time at every slice end.
#include "cpu_fixture.h"

#include <random>

using namespace tavelin;

namespace {

struct Snapshot {
    Z80State registers;
    uint64_t time;
    uint32_t memoryChecksum;
};

class SliceLoopTest : public CpuTest {
protected:
    // Random memory and registers: every page's opcodes, prefixes, HALTs and block
    // instructions turn up.
    void randomMachine(uint32_t seed) {
        powerOn();
        std::mt19937 rng(seed);
        for (auto& byte : memory.MainRam) byte = static_cast<uint8_t>(rng());
        cpu.AF = static_cast<uint16_t>(rng());
        cpu.BC = static_cast<uint16_t>(rng());
        cpu.DE = static_cast<uint16_t>(rng());
        cpu.HL = static_cast<uint16_t>(rng());
        cpu.IX = static_cast<uint16_t>(rng());
        cpu.IY = static_cast<uint16_t>(rng());
        cpu.SP = static_cast<uint16_t>(rng());
        cpu.PC = static_cast<uint16_t>(rng());
    }

    Snapshot snapshot() {
        uint32_t sum = 0;
        for (uint8_t byte : memory.MainRam) sum = sum * 31 + byte;
        return {cpu, now(), sum};
    }

    static void expectSame(const Snapshot& a, const Snapshot& b, int slice) {
        const Z80State& x = a.registers;
        const Z80State& y = b.registers;
        EXPECT_EQ(x.AF, y.AF) << slice;
        EXPECT_EQ(x.BC, y.BC) << slice;
        EXPECT_EQ(x.DE, y.DE) << slice;
        EXPECT_EQ(x.HL, y.HL) << slice;
        EXPECT_EQ(x.IX, y.IX) << slice;
        EXPECT_EQ(x.IY, y.IY) << slice;
        EXPECT_EQ(x.SP, y.SP) << slice;
        EXPECT_EQ(x.PC, y.PC) << slice;
        EXPECT_EQ(x.AF_ ^ x.BC_ ^ x.DE_ ^ x.HL_, y.AF_ ^ y.BC_ ^ y.DE_ ^ y.HL_) << slice;
        EXPECT_EQ(x.I, y.I) << slice;
        EXPECT_EQ(x.IFF1, y.IFF1) << slice;
        EXPECT_EQ(x.ImCode, y.ImCode) << slice;
        EXPECT_EQ(x.indexSelect, y.indexSelect) << slice;
        EXPECT_EQ(x.RefreshCounter, y.RefreshCounter) << slice;
        EXPECT_EQ(a.time, b.time) << slice;
        EXPECT_EQ(a.memoryChecksum, b.memoryChecksum) << slice;
    }
};

TEST_F(SliceLoopTest, MatchesSinglePassesAtEverySliceEnd) {
    constexpr int Slices = 300;
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        randomMachine(seed);
        std::vector<Snapshot> expected;
        for (int slice = 0; slice < Slices; ++slice) {
            if (cpu.sliceTStates > SliceThreshold) schedulerSlice(bus());
            uint32_t clock = m.scheduler.tStateClock;
            do cpuStep();
            while (cpu.sliceTStates <= SliceThreshold && m.scheduler.tStateClock == clock);
            expected.push_back(snapshot());
        }
        randomMachine(seed);
        for (int slice = 0; slice < Slices; ++slice) {
            ASSERT_TRUE(machineRunSlice(bus()));
            expectSame(snapshot(), expected[slice], slice);
        }
    }
}

// NOP, HALT and 55 waiting NOPs: 228 T-states, 57 fetches, the first line's end; the next
// slice's count starts at 1, 227 before the second line's end at 455.
TEST_F(SliceLoopTest, EndsAtTheLinesEndWhileHalted) {
    load(0x2000, {0x00, 0x76});
    cpu.PC = 0x2000;
    EXPECT_TRUE(machineRunSlice(bus()));
    EXPECT_EQ(cpu.PC, 0x2001);
    EXPECT_EQ(cpu.RefreshCounter, 57u);
    EXPECT_EQ(cpu.sliceTStates, 1u);
    EXPECT_EQ(m.scheduler.tStateClock, 227u);
}

TEST_F(SliceLoopTest, ReturnsFalseOnAQuit) {
    load(0x2000, {0x00});
    cpu.PC = 0x2000;
    requestQuit(m.signals);
    EXPECT_FALSE(machineRunSlice(bus()));
    EXPECT_EQ(cpu.PC, 0x2001); // the instruction in hand is finished first
}

} // namespace
