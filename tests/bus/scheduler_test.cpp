#include "bus/pio.h"
#include "bus/pit8253.h"
#include "bus/ppi8255.h"
#include "bus/system_devices.h"
#include "bus_fixture.h"
#include "core/run_state.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tavelin;

namespace {

constexpr TStates SliceLength = 228;

class SchedulerTest : public BusTest {
protected:
    // Ends n slices of the given length; returns the numbers (from 1) of the slices that left
    // an interrupt request, which is then taken back as the processor would.
    std::vector<int> runSlices(int n, TStates length = SliceLength) {
        std::vector<int> requests;
        for (int i = 1; i <= n; ++i) {
            SliceTStates = length;
            schedulerSlice();
            if (RunState == RunStateValue::InterruptRequested) {
                requests.push_back(i);
                RunState = RunStateValue::Running;
            }
        }
        return requests;
    }

    void program(uint16_t address, std::initializer_list<uint8_t> bytes) {
        for (uint8_t byte : bytes) sysDeviceWrite(address, byte);
    }

    // PIO channel A with interrupts on, the given mask and vector.
    void enablePio(uint8_t mask, uint8_t vector) {
        pioControl(PioChannel::A, vector);
        pioControl(PioChannel::A, 0x97);
        pioControl(PioChannel::A, mask);
    }
};

TEST_F(SchedulerTest, SliceAddsItsTStatesToTheClocks) {
    SliceTStates = 231; // an instruction overran the threshold
    schedulerSlice();
    EXPECT_EQ(SliceTStates, 0u);
    EXPECT_EQ(TStateClock, 231u);
    EXPECT_EQ(MsTStates, 231u);
}

TEST_F(SchedulerTest, MillisecondTickEverySixteenSlices) {
    runSlices(15);
    EXPECT_EQ(TickDivider21, 20);
    EXPECT_EQ(MsTStates, 15 * SliceLength);
    runSlices(1);
    EXPECT_EQ(TickDivider21, 19);
    EXPECT_EQ(TickDivider19, 17);
    EXPECT_EQ(TickDivider663, 661);
    EXPECT_EQ(MsTStates, 0u);
    EXPECT_EQ(TStateClock, 16 * SliceLength);
    EXPECT_EQ(host.clockMs(), 1u); // paced: one real millisecond per tick
}

TEST_F(SchedulerTest, DividersCycleAndPumpEveryNineteenTicks) {
    for (int tick = 1; tick <= 663 * 2; ++tick) {
        runSlices(1, MsTickTStates + 1);
        EXPECT_EQ(Toggle19Bit, (tick / 19) & 1) << tick;
        EXPECT_EQ(sysDeviceRead(0xE008), 0x7E | Toggle19Bit);
        EXPECT_EQ(host.pumpCount(), static_cast<uint32_t>(tick / 19));
        EXPECT_EQ(TickDivider21, 20 - tick % 21);
        EXPECT_EQ(TickDivider663, 662 - tick % 663);
    }
}

TEST_F(SchedulerTest, Counter2InterruptFromTheCounterChain) {
    program(0xE007, {0x74}); // counter 1: low then high byte, mode 2
    program(0xE005, {3, 0});
    program(0xE007, {0xB4}); // counter 2: low then high byte, mode 2
    program(0xE006, {2, 0});
    program(0xE003, {0x05}); // port C bit 2: counter-2 interrupt on
    InterruptVector = 0x42;
    EXPECT_EQ(runSlices(18), (std::vector<int>{6, 12, 18}));
    EXPECT_EQ(InterruptVector, 0x42); // no vector with this source

    program(0xE003, {0x04}); // bit 2 off: the counters go on, no request
    EXPECT_TRUE(runSlices(12).empty());
    EXPECT_EQ(pitCounter(2).running, 2);
}

TEST_F(SchedulerTest, Counter1InModeZeroStopsAfterOneRun) {
    program(0xE007, {0x70}); // counter 1, mode 0
    program(0xE005, {3, 0});
    program(0xE007, {0xB4});
    program(0xE006, {5, 0});
    program(0xE003, {0x05});
    EXPECT_TRUE(runSlices(40).empty());
    EXPECT_EQ(pitCounter(1).running, 0);
    EXPECT_EQ(pitCounter(2).running, 4); // decremented once
}

TEST_F(SchedulerTest, Counter2DecrementedAtZeroGoesNegativeAndStops) {
    program(0xE007, {0x74});
    program(0xE005, {1, 0}); // counter 1 reaches 0 at every slice
    program(0xE003, {0x05});
    // Counter 2 was never programmed: its running count 0 goes to -1, -2, ...
    EXPECT_TRUE(runSlices(5).empty());
    EXPECT_EQ(pitCounter(2).running, -5);
}

TEST_F(SchedulerTest, Counter0InterruptAtEverySliceWithASmallCount) {
    enablePio(0x00, 0x20);
    // A control word clears counter 0: its count 0 gives a countdown of 0.
    program(0xE007, {0x36});
    InterruptVector = 0;
    EXPECT_EQ(runSlices(5), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(InterruptVector, 0x20);
    EXPECT_EQ(Counter0Countdown, 0);
}

struct Counter0Case {
    uint16_t count;
    int32_t countdown;
};

class Counter0PeriodTest : public SchedulerTest,
                           public ::testing::WithParamInterface<Counter0Case> {};

TEST_P(Counter0PeriodTest, InterruptEveryCountdownPlusOneSlices) {
    enablePio(0x20, 0x30); // bit 5 masked: only the counter-0 source
    Pit.counter0 = GetParam().count;
    int period = GetParam().countdown + 1;
    std::vector<int> expected = {1, 1 + period, 1 + 2 * period};
    EXPECT_EQ(runSlices(2 * period + 1), expected);
    EXPECT_EQ(Counter0Countdown, GetParam().countdown);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Counts, Counter0PeriodTest, ::testing::Values(
    Counter0Case{0, 0},
    Counter0Case{1108, 0},
    Counter0Case{1109, 14},
    Counter0Case{2217, 14},
    Counter0Case{2218, 28},
    Counter0Case{65535, 830}));
// clang-format on

TEST_F(SchedulerTest, Counter0CountTakesEffectWhenTheCountdownRunsOut) {
    enablePio(0x20, 0x30);
    Pit.counter0 = 1109; // 15 slices
    EXPECT_EQ(runSlices(3), (std::vector<int>{1}));
    Pit.counter0 = 0;
    EXPECT_EQ(runSlices(18), (std::vector<int>{13, 14, 15, 16, 17, 18}));
}

TEST_F(SchedulerTest, Counter0InterruptNeedsMaskBit4ClearAndTheEnable) {
    enablePio(0x10, 0x30);
    EXPECT_TRUE(runSlices(10).empty());
    pioControl(PioChannel::A, 0x97);
    pioControl(PioChannel::A, 0x00);
    pioControl(PioChannel::A, 0x03); // interrupts off
    EXPECT_TRUE(runSlices(10).empty());
}

TEST_F(SchedulerTest, TickInterruptEveryTwentyFirstTick) {
    enablePio(0x10, 0x44); // bit 4 masked: only the tick source
    std::vector<int> requests = runSlices(63, MsTickTStates + 1);
    EXPECT_EQ(requests, (std::vector<int>{21, 42, 63}));
    EXPECT_EQ(InterruptVector, 0x44);
}

TEST_F(SchedulerTest, TickInterruptDoesNotReplaceAPendingRequest) {
    enablePio(0x10, 0x44);
    runSlices(20, MsTickTStates + 1);
    RunState = RunStateValue::InterruptRequested;
    InterruptVector = 0x11;
    SliceTStates = MsTickTStates + 1;
    schedulerSlice(); // the 21st tick
    EXPECT_EQ(InterruptVector, 0x11);
    EXPECT_EQ(TickDivider21, 20);
}

TEST_F(SchedulerTest, PeriodicInterruptsDoNotReplaceAQuitOrReset) {
    enablePio(0x00, 0x20);
    program(0xE007, {0x74});
    program(0xE005, {1, 0});
    program(0xE003, {0x05});
    for (RunStateValue request : {RunStateValue::QuitRequested, RunStateValue::ResetRequested}) {
        RunState = request;
        InterruptVector = 0;
        SliceTStates = MsTickTStates + 1;
        schedulerSlice();
        EXPECT_EQ(RunState, request);
        EXPECT_EQ(InterruptVector, 0);
    }
}

// A host whose clock can jump ahead, as when the host was busy; it counts the time slept.
class JumpingClockHost : public HeadlessHost {
public:
    uint32_t clockMs() override { return HeadlessHost::clockMs() + jump; }
    void sleepMs(uint32_t milliseconds) override {
        slept += milliseconds;
        HeadlessHost::sleepMs(milliseconds);
    }
    uint32_t jump = 0;
    uint32_t slept = 0;
};

struct JumpCase {
    uint32_t jumpMs;
    int ticksWithoutSleep; // after the jump
};

class PacingTest : public BusTest, public ::testing::WithParamInterface<JumpCase> {
protected:
    void SetUp() override {
        BusTest::SetUp();
        Host = &clock;
        schedulerStart();
    }
    // One tick; true when it slept.
    bool tick() {
        uint32_t before = clock.slept;
        SliceTStates = MsTickTStates + 1;
        schedulerSlice();
        return clock.slept != before;
    }
    JumpingClockHost clock;
};

TEST_P(PacingTest, CatchesUpAShortLagAndGivesUpALongOne) {
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(tick());
    EXPECT_EQ(clock.slept, 50u);
    EXPECT_EQ(clock.clockMs(), 50u);

    clock.jump = GetParam().jumpMs;
    int unslept = 0;
    while (!tick()) ++unslept;
    EXPECT_EQ(unslept, GetParam().ticksWithoutSleep);
    // From then on one tick per millisecond again, each sleeping 1 ms.
    uint32_t now = clock.clockMs();
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(tick());
    EXPECT_EQ(clock.clockMs(), now + 10);
    EXPECT_EQ(RealTimeTarget, clock.clockMs());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Jumps, PacingTest, ::testing::Values(
    JumpCase{10, 10},
    JumpCase{20, 20},
    JumpCase{21, 21},  // exactly 20 ms behind at the next tick: still caught up
    JumpCase{22, 1},
    JumpCase{100, 1})); // resynchronised at the next tick instead of running fast
// clang-format on

} // namespace
