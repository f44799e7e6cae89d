#include "bus_fixture.h"
#include "cpu/signals.h"
#include "devices/pio.h"
#include "devices/pit8253.h"
#include "machine/interrupt_sources.h"
#include "machine/machine.h"
#include "machine/machine_bus.h"
#include "machine/machine_links.h"
#include "machine/scheduler.h"
#include "machine/system_devices.h"

#include <gtest/gtest.h>

#include <utility>

#include <vector>

using namespace tavelin;

namespace {

constexpr TStates SliceLength = 228;

class SchedulerTest : public BusTest {
protected:
    // Ends n slices of the given length; returns the numbers (from 1) of the slices that left
    // an interrupt request, which is then taken back as the processor would. The devices that
    // asked gather in sources.
    std::vector<int> runSlices(int n, TStates length = SliceLength) {
        std::vector<int> requests;
        for (int i = 1; i <= n; ++i) {
            cpu.sliceTStates = length;
            schedulerSlice(bus());
            if (interruptPending(m.signals)) {
                requests.push_back(i);
                sources |= m.signals.requests;
                clearInterruptRequests(m.signals);
            }
        }
        return requests;
    }

    void program(uint16_t address, std::initializer_list<uint8_t> bytes) {
        for (uint8_t byte : bytes) sysDeviceWrite(bus(), address, byte);
    }

    // PIO channel A with interrupts on, the given mask and vector.
    void enablePio(uint8_t mask, uint8_t vector) {
        pioControl(m.pio, PioChannel::A, vector);
        pioControl(m.pio, PioChannel::A, 0x97);
        pioControl(m.pio, PioChannel::A, mask);
    }

    uint8_t sources = 0; // the request bits that runSlices saw
};

TEST_F(SchedulerTest, SliceAddsItsTStatesToTheClocks) {
    cpu.sliceTStates = 231; // an instruction overran the threshold
    schedulerSlice(bus());
    EXPECT_EQ(cpu.sliceTStates, 0u);
    EXPECT_EQ(m.scheduler.tStateClock, 231u);
    EXPECT_EQ(m.scheduler.msTStates, 231u);
}

TEST_F(SchedulerTest, MillisecondTickEverySixteenSlices) {
    runSlices(15);
    EXPECT_EQ(m.scheduler.tickDivider21, 20);
    EXPECT_EQ(m.scheduler.msTStates, 15 * SliceLength);
    runSlices(1);
    EXPECT_EQ(m.scheduler.tickDivider21, 19);
    EXPECT_EQ(m.scheduler.tickDivider19, 17);
    EXPECT_EQ(m.scheduler.tickDivider663, 661);
    EXPECT_EQ(m.scheduler.msTStates, 0u);
    EXPECT_EQ(m.scheduler.tStateClock, 16 * SliceLength);
    EXPECT_EQ(host.clockMs(), 1u); // paced: one real millisecond per tick
}

TEST_F(SchedulerTest, DividersCycleAndPumpEveryNineteenTicks) {
    for (int tick = 1; tick <= 663 * 2; ++tick) {
        runSlices(1, MsTickTStates + 1);
        EXPECT_EQ(m.scheduler.toggle19Bit, (tick / 19) & 1) << tick;
        EXPECT_EQ(sysDeviceRead(bus(), 0xE008), 0x7E | m.scheduler.toggle19Bit);
        EXPECT_EQ(host.pumpCount(), static_cast<uint32_t>(tick / 19));
        EXPECT_EQ(m.scheduler.tickDivider21, 20 - tick % 21);
        EXPECT_EQ(m.scheduler.tickDivider663, 662 - tick % 663);
    }
}

TEST_F(SchedulerTest, Counter2InterruptFromTheCounterChain) {
    program(0xE007, {0x74}); // counter 1: low then high byte, mode 2
    program(0xE005, {3, 0});
    program(0xE007, {0xB4}); // counter 2: low then high byte, mode 2
    program(0xE006, {2, 0});
    program(0xE003, {0x05}); // port C bit 2: counter-2 interrupt on
    m.signals.vector = 0x42;
    EXPECT_EQ(runSlices(18), (std::vector<int>{6, 12, 18}));
    EXPECT_EQ(m.signals.vector, 0x42); // no vector with this source
    EXPECT_EQ(sources, Counter2Interrupt);

    program(0xE003, {0x04}); // bit 2 off: the counters go on, no request
    EXPECT_TRUE(runSlices(12).empty());
    EXPECT_EQ(pitCounter(m.pit, 2).running, 2);
}

TEST_F(SchedulerTest, Counter1InModeZeroStopsAfterOneRun) {
    program(0xE007, {0x70}); // counter 1, mode 0
    program(0xE005, {3, 0});
    program(0xE007, {0xB4});
    program(0xE006, {5, 0});
    program(0xE003, {0x05});
    EXPECT_TRUE(runSlices(40).empty());
    EXPECT_EQ(pitCounter(m.pit, 1).running, 0);
    EXPECT_EQ(pitCounter(m.pit, 2).running, 4); // decremented once
}

TEST_F(SchedulerTest, Counter2DecrementedAtZeroGoesNegativeAndStops) {
    program(0xE007, {0x74});
    program(0xE005, {1, 0}); // counter 1 reaches 0 at every slice
    program(0xE003, {0x05});
    // Counter 2 was never programmed: its running count 0 goes to -1, -2, ...
    EXPECT_TRUE(runSlices(5).empty());
    EXPECT_EQ(pitCounter(m.pit, 2).running, -5);
}

TEST_F(SchedulerTest, Counter0InterruptAtEverySliceWithASmallCount) {
    enablePio(0x00, 0x20);
    // A control word clears counter 0: its count 0 gives a countdown of 0.
    program(0xE007, {0x36});
    m.signals.vector = 0;
    EXPECT_EQ(runSlices(5), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(m.signals.vector, 0x20);
    EXPECT_EQ(sources, PioCounter0Interrupt);
    EXPECT_EQ(m.scheduler.counter0Countdown, 0);
}

struct Counter0Case {
    uint16_t count;
    int32_t countdown;
};

class Counter0PeriodTest : public SchedulerTest,
                           public ::testing::WithParamInterface<Counter0Case> {};

TEST_P(Counter0PeriodTest, InterruptEveryCountdownPlusOneSlices) {
    enablePio(0x20, 0x30); // bit 5 masked: only the counter-0 source
    m.pit.counter0 = GetParam().count;
    int period = GetParam().countdown + 1;
    std::vector<int> expected = {1, 1 + period, 1 + 2 * period};
    EXPECT_EQ(runSlices(2 * period + 1), expected);
    EXPECT_EQ(sources, PioCounter0Interrupt);
    EXPECT_EQ(m.scheduler.counter0Countdown, GetParam().countdown);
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
    m.pit.counter0 = 1109; // 15 slices
    EXPECT_EQ(runSlices(3), (std::vector<int>{1}));
    m.pit.counter0 = 0;
    EXPECT_EQ(runSlices(18), (std::vector<int>{13, 14, 15, 16, 17, 18}));
}

TEST_F(SchedulerTest, Counter0InterruptNeedsMaskBit4ClearAndTheEnable) {
    enablePio(0x10, 0x30);
    EXPECT_TRUE(runSlices(10).empty());
    pioControl(m.pio, PioChannel::A, 0x97);
    pioControl(m.pio, PioChannel::A, 0x00);
    pioControl(m.pio, PioChannel::A, 0x03); // interrupts off
    EXPECT_TRUE(runSlices(10).empty());
}

TEST_F(SchedulerTest, TickInterruptEveryTwentyFirstTick) {
    enablePio(0x10, 0x44); // bit 4 masked: only the tick source
    std::vector<int> requests = runSlices(63, MsTickTStates + 1);
    EXPECT_EQ(requests, (std::vector<int>{21, 42, 63}));
    EXPECT_EQ(m.signals.vector, 0x44);
    EXPECT_EQ(sources, PioTickInterrupt);
}

TEST_F(SchedulerTest, TickInterruptDoesNotReplaceAPendingRequest) {
    enablePio(0x10, 0x44);
    // Whichever device asked first, the 21st tick adds no request and puts no vector on the bus.
    for (uint8_t pending : {Counter2Interrupt, PioCounter0Interrupt, PioTickInterrupt}) {
        SCOPED_TRACE(static_cast<int>(pending));
        EXPECT_TRUE(runSlices(20, MsTickTStates + 1).empty());
        requestInterrupt(m.signals, pending);
        m.signals.vector = 0x11;
        cpu.sliceTStates = MsTickTStates + 1;
        schedulerSlice(bus()); // the 21st tick
        EXPECT_EQ(m.signals.vector, 0x11);
        EXPECT_EQ(m.signals.requests, pending);
        EXPECT_EQ(m.scheduler.tickDivider21, 20);
        clearInterruptRequests(m.signals);
    }
}

// A slice whose counter-0 request comes while the user's command waits for the loop.
class LoopCommandTest : public SchedulerTest {
protected:
    void sliceWithCounter0Request(void (*command)(Signals&)) {
        enablePio(0x00, 0x20);
        program(0xE007, {0x74});
        program(0xE005, {1, 0});
        program(0xE003, {0x05});
        command(m.signals);
        cpu.sliceTStates = MsTickTStates + 1;
        schedulerSlice(bus());
    }
};

TEST_F(LoopCommandTest, PeriodicInterruptsLeaveAQuitOrResetPending) {
    const std::pair<void (*)(Signals&), uint8_t> commands[] = {{requestQuit, SignalQuit},
                                                               {requestReset, SignalReset}};
    for (auto [command, bit] : commands) {
        SCOPED_TRACE(static_cast<int>(bit));
        m.signals = Signals{};
        sliceWithCounter0Request(command);
        // No source erases another's: the command and the request are both pending.
        EXPECT_EQ(m.signals.pending, bit | SignalInterrupt);
        EXPECT_EQ(m.signals.requests, PioCounter0Interrupt);
        EXPECT_EQ(m.signals.vector, 0x20);
    }
}

TEST_F(LoopCommandTest, AQuitEndsTheLoopBeforeThePendingInterrupt) {
    sliceWithCounter0Request(requestQuit);
    EXPECT_FALSE(cpuStep());
    EXPECT_EQ(m.signals.pending, SignalQuit | SignalInterrupt);
    EXPECT_EQ(m.signals.requests, PioCounter0Interrupt);
}

TEST_F(LoopCommandTest, AResetDropsThePendingInterrupt) {
    sliceWithCounter0Request(requestReset);
    EXPECT_TRUE(cpuStep());
    EXPECT_FALSE(interruptPending(m.signals));
    EXPECT_EQ(m.signals.pending, 0);
    EXPECT_EQ(m.signals.requests, 0);
    EXPECT_EQ(m.signals.vector, 0);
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
    void SetUp() override { schedulerStart(clockBus()); }
    // The machine on the jumping clock's host.
    MachineBus clockBus() { return {m, clockLinks}; }
    // One tick; true when it slept.
    bool tick() {
        uint32_t before = clock.slept;
        cpu.sliceTStates = MsTickTStates + 1;
        schedulerSlice(clockBus());
        return clock.slept != before;
    }
    JumpingClockHost clock;
    MachineLinks clockLinks{clock, t.events, t.links.imageFolder};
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
    EXPECT_EQ(m.scheduler.realTimeTarget, clock.clockMs());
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
