// The machine's clocks as programs of ours see them, on the emulated clock: the frame through
// /VBLK, the line rate through 8253 counter 1, and a clock kept as the monitor keeps it, over
// long runs.
#include "bus_fixture.h"
#include "machine/machine_bus.h"
#include "machine/timebase.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace tavelin;

namespace {

// One of our programs as the monitor ROM, run from the start-up reset for a given emulated
// time.
class MachineClocksTest : public BusTest {
protected:
    void SetUp() override {
        writeRom("9Z_504M.rom", 8192, UpperSeed);
        writeRom("CGROM.fon", 4096, CgSeed);
    }

    void load(const char* name) {
        std::optional<std::vector<uint8_t>> program = tavelin::testing::assembledProgram(name);
        ASSERT_TRUE(program) << name << ".bin was not assembled";
        monitor = *program;
        monitor.resize(4096);
    }

    void runFor(uint64_t tStates) {
        writeFile("MZ700a.rom", monitor);
        requestReset(m.signals);
        m.scheduler.runEnd = tStates;
        machineRun(bus(), 0x0000, 0x10F0);
        ASSERT_GE(m.scheduler.sliceStart, tStates);
        ASSERT_TRUE(host.warnings().empty());
    }

    uint32_t ram32(uint16_t address) const {
        const uint8_t* b = m.memory.MainRam + address;
        return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
    uint16_t ram16(uint16_t address) const {
        return static_cast<uint16_t>(m.memory.MainRam[address] | m.memory.MainRam[address + 1]
                                                                     << 8);
    }

    std::vector<uint8_t> monitor;
};

// PAL's 50 Hz within 0.1% (the machine's 312 lines give 50.036), and /VBLK low for the 112 lines
// of 312 outside the picture's 200: 35.90% of the time.
TEST_F(MachineClocksTest, TheFrameThroughVblkOverTenSeconds) {
    load("vblk_frames");
    runFor(10ull * ClockHz);
    double frames = static_cast<double>(cpu.IX);
    EXPECT_NEAR(frames / 10, 50.0, 50.0 * 0.001);
    double low = cpu.DE + 65536.0 * m.memory.MainRam[0x2000];
    double high = cpu.BC + 65536.0 * m.memory.MainRam[0x2001];
    EXPECT_NEAR(low / (low + high), 112.0 / 312, 0.001);
    // Every sample of either kind is 51 T-states: they account for the whole run.
    EXPECT_NEAR((low + high) * 51, 10.0 * ClockHz, 10.0 * ClockHz * 0.001);
}

// 15.611 kHz into counter 1, within 0.1%, over the program's second of 3,547,422 T-states.
TEST_F(MachineClocksTest, CounterOneCountsTheLineRate) {
    load("line_rate");
    runFor(2ull * ClockHz);
    double lines = 60000 - ram16(0x2000);
    double seconds = 3'547'422.0 / ClockHz;
    EXPECT_NEAR(lines / seconds, 15'611, 15'611 * 0.001);
}

// Under the sanitizers, whose machine runs some ten times slower, the same comparison over one
// emulated minute.
#ifdef __SANITIZE_ADDRESS__
constexpr uint64_t ClockSeconds = 60;
#else
constexpr uint64_t ClockSeconds = 600;
#endif

// Ten emulated minutes on a clock of counter 1 at the line rate into counter 2: 600 seconds
// counted, whether the program waits with HALT for its interrupts or in a busy loop.
TEST_F(MachineClocksTest, AClockReadsTheSameTimeHaltedOrBusy) {
    std::vector<int> counted;
    for (uint8_t halts : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(halts));
        load("line_clock");
        monitor[0x0FFF] = halts;
        runFor(ClockSeconds * ClockHz);
        counted.push_back(60000 - ram16(0x2000));
        m.scheduler = SchedulerState{};
        cpu.sliceTStates = 0;
    }
    EXPECT_NEAR(counted[0], static_cast<int>(ClockSeconds), 1);
    EXPECT_NEAR(counted[1], counted[0], 1);
}

} // namespace
