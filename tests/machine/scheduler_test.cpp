#include "bus_fixture.h"
#include "cpu/signals.h"
#include "devices/pio.h"
#include "devices/pit8253.h"
#include "machine/host_pass.h"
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

class SchedulerTest : public BusTest {
protected:
    // Ends n slices, each at its line's end as the processor ends it, overrun T-states later;
    // returns the numbers (from 1) of the slices that left an interrupt request, which is then
    // taken back as the processor would. The devices that asked gather in sources.
    std::vector<int> runSlices(int n, TStates overrun = 0) {
        std::vector<int> requests;
        for (int i = 1; i <= n; ++i) {
            cpu.sliceTStates = SliceThreshold + 1 + overrun;
            schedulerSlice(bus());
            if (interruptPending(m.signals)) {
                requests.push_back(i);
                sources |= m.signals.requests;
                clearInterruptRequests(m.signals);
            }
        }
        return requests;
    }

    uint64_t now() const { return schedulerNow(m.scheduler, cpu.sliceTStates); }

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

// Lines of 227.2 T-states: 228, 227, 227, 228, 227 (their ends at 228, 455, 682, 909, 1136),
// whatever the instructions ran past them.
TEST_F(SchedulerTest, SlicesEndOnTheLinesExactTStates) {
    const struct {
        TStates overrun;  // past the line's end, at the slice's end
        uint64_t lineEnd; // the next line's end
    } steps[] = {{0, 455}, {5, 682}, {0, 909}, {23, 1136}, {1, 1364}, {0, 1591}};
    uint64_t end = 228;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.lineEnd);
        cpu.sliceTStates = SliceThreshold + 1 + step.overrun;
        schedulerSlice(bus());
        EXPECT_EQ(now(), end + step.overrun); // the slice's count goes on from where it ended
        EXPECT_EQ(m.scheduler.sliceStart, end + step.overrun);
        // The count reaches the threshold's end exactly at the next line's end.
        EXPECT_EQ(m.scheduler.tStateClock + SliceThreshold + 1, step.lineEnd);
        end = step.lineEnd;
    }
    EXPECT_EQ(m.scheduler.line, 6u);
}

// 15,611.3 lines a second: 5 lines are 1136 T-states, 156,113 lines 35,468,873.6, the ends
// rounded up, with no fraction lost over the run.
TEST_F(SchedulerTest, LinesAtTheLineRateOverALongRun) {
    runSlices(5);
    EXPECT_EQ(now(), 1136u);
    runSlices(156'113 - 5);
    EXPECT_EQ(now(), 35'468'874u);
    EXPECT_EQ(m.scheduler.frameLine, 156'113u % 312);
}

// The run's end shortens the slice in which it falls; the line goes on in the next slice.
TEST_F(SchedulerTest, SliceEndsAtTheRunsEnd) {
    m.scheduler.runEnd = 300;
    runSlices(1);
    EXPECT_FALSE(schedulerRunEnded(m.scheduler));
    EXPECT_EQ(m.scheduler.tStateClock + SliceThreshold + 1, 300u);
    cpu.sliceTStates = SliceThreshold + 1 + 3;
    schedulerSlice(bus());
    EXPECT_TRUE(schedulerRunEnded(m.scheduler));
    EXPECT_EQ(m.scheduler.line, 1u); // still in line 1, which ends at 455
    EXPECT_EQ(m.scheduler.tStateClock + SliceThreshold + 1, 455u);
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

// Counter 0 divides 1,108,800 Hz by its count, 0 counting as 65,536: the PIO's bit-4 interrupt
// comes once per period over ten seconds (156,113 lines), within one, and at most once a slice.
struct Counter0Case {
    uint16_t count;
    int requests; // in ten seconds
};

class Counter0PeriodTest : public SchedulerTest,
                           public ::testing::WithParamInterface<Counter0Case> {};

TEST_P(Counter0PeriodTest, InterruptOncePerPeriodOfItsOutput) {
    enablePio(0x20, 0x30); // bit 5 masked: only the counter-0 source
    m.pit.counter0 = GetParam().count;
    m.signals.vector = 0;
    auto requests = static_cast<int>(runSlices(156'113).size());
    EXPECT_NEAR(requests, GetParam().requests, 1);
    EXPECT_EQ(m.signals.vector, 0x30);
    EXPECT_EQ(sources, PioCounter0Interrupt);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Counts, Counter0PeriodTest, ::testing::Values(
    Counter0Case{11088, 1000},   // 100 Hz
    Counter0Case{1109, 9998},    // 999.8 Hz
    Counter0Case{0, 169},        // 16.92 Hz
    Counter0Case{50, 156'113})); // 22,176 Hz, faster than the lines: once a slice
// clang-format on

TEST_F(SchedulerTest, Counter0NewCountActsFromThePhaseReached) {
    enablePio(0x20, 0x30);
    m.pit.counter0 = 11088; // 100 Hz: a period of 35,468.95 T-states, 156.1 lines
    EXPECT_EQ(runSlices(200), (std::vector<int>{157}));
    // 999.8 Hz, a period of 3,547.6 T-states: the 9,971 reached are past it, so at once; the
    // 2,876 left over leave 671 to the next, in the third slice, and then 15.6 lines each.
    m.pit.counter0 = 1109;
    EXPECT_EQ(runSlices(20), (std::vector<int>{1, 3, 19}));
}

TEST_F(SchedulerTest, Counter0InterruptNeedsMaskBit4ClearAndTheEnable) {
    enablePio(0x10, 0x30);
    EXPECT_TRUE(runSlices(10).empty());
    pioControl(m.pio, PioChannel::A, 0x97);
    pioControl(m.pio, PioChannel::A, 0x00);
    pioControl(m.pio, PioChannel::A, 0x03); // interrupts off
    EXPECT_TRUE(runSlices(10).empty());
}

// The frame's blanking begins with line 200 of its 312: the slices that end lines 199, 511 and
// 823 raise the PIO's bit-5 interrupt and mark the host pass due.
TEST_F(SchedulerTest, FrameInterruptAndHostPassAtEachBlankingsStart) {
    enablePio(0x10, 0x44); // bit 4 masked: only the frame source
    std::vector<int> passes;
    std::vector<int> requests;
    for (int i = 1; i <= 3 * 312; ++i) {
        runSlices(1);
        if (m.scheduler.hostPassDue) passes.push_back(i);
        if (sources) requests.push_back(i);
        sources = 0;
        m.scheduler.hostPassDue = false;
    }
    EXPECT_EQ(passes, (std::vector<int>{200, 512, 824}));
    EXPECT_EQ(requests, passes);
    EXPECT_EQ(m.signals.vector, 0x44);
}

TEST_F(SchedulerTest, FrameInterruptDoesNotReplaceAPendingRequest) {
    enablePio(0x10, 0x44);
    // Whichever device asked first, the frame adds no request and puts no vector on the bus.
    EXPECT_TRUE(runSlices(199).empty());
    for (uint8_t pending : {Counter2Interrupt, PioCounter0Interrupt, PioFrameInterrupt}) {
        SCOPED_TRACE(static_cast<int>(pending));
        requestInterrupt(m.signals, pending);
        m.signals.vector = 0x11;
        cpu.sliceTStates = SliceThreshold + 1;
        schedulerSlice(bus()); // the blanking's start
        EXPECT_TRUE(m.scheduler.hostPassDue);
        EXPECT_EQ(m.signals.vector, 0x11);
        EXPECT_EQ(m.signals.requests, pending);
        clearInterruptRequests(m.signals);
        m.scheduler.hostPassDue = false;
        EXPECT_TRUE(runSlices(311).empty());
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
        program(0xE004, {50, 0}); // a period shorter than the line
        command(m.signals);
        cpu.sliceTStates = SliceThreshold + 1;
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
        ++sleeps;
        HeadlessHost::sleepMs(milliseconds);
    }
    uint32_t jump = 0;
    uint32_t slept = 0;
    int sleeps = 0;
};

struct JumpCase {
    uint32_t jumpMs;
    int framesWithoutSleep; // after the jump
};

class PacingTest : public BusTest, public ::testing::WithParamInterface<JumpCase> {
protected:
    void SetUp() override { schedulerStart(clockBus()); }
    // The machine on the jumping clock's host.
    MachineBus clockBus() { return {m, clockLinks}; }
    // Slices up to the next host pass, and the pass; true when it slept.
    bool frame() {
        uint32_t before = clock.slept;
        while (!m.scheduler.hostPassDue) {
            cpu.sliceTStates = SliceThreshold + 1;
            schedulerSlice(clockBus());
        }
        hostPass(clockBus());
        return clock.slept != before;
    }
    // The emulated time in whole milliseconds.
    uint32_t emulatedMs() const {
        return static_cast<uint32_t>(m.scheduler.sliceStart * 1000 / ClockHz);
    }
    JumpingClockHost clock;
    MachineLinks clockLinks{clock, t.events, t.links.imageFolder};
};

// One sleep and one event pump a frame, up to the emulated time in whole milliseconds: the
// first pass at line 200 (12.8 ms), then one every 19.985 ms.
TEST_F(PacingTest, SleepsOncePerFrameToTheEmulatedTime) {
    ASSERT_TRUE(frame());
    EXPECT_EQ(clock.clockMs(), 12u);
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(frame());
    EXPECT_EQ(clock.sleeps, 51);
    EXPECT_EQ(clock.pumpCount(), 51u);
    EXPECT_EQ(clock.clockMs(), emulatedMs());
    EXPECT_EQ(clock.clockMs(), 1012u); // 12.81 + 50 * 19.985 ms
}

TEST_P(PacingTest, CatchesUpAShortLagAndGivesUpALongOne) {
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(frame());
    clock.jump = GetParam().jumpMs;
    int unslept = 0;
    while (!frame()) ++unslept;
    EXPECT_EQ(unslept, GetParam().framesWithoutSleep);
    // From then on one frame of sleep per frame again.
    uint32_t now = clock.clockMs();
    uint32_t emulated = emulatedMs();
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(frame());
    EXPECT_NEAR(clock.clockMs() - now, emulatedMs() - emulated, 1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Jumps, PacingTest, ::testing::Values(
    JumpCase{10, 0},
    JumpCase{30, 1},
    JumpCase{50, 2},
    JumpCase{69, 3},    // 49 or 50 ms behind at the next pass: caught up by the fourth
    JumpCase{71, 1},    // 51 or 52 ms behind at the next pass: counted afresh from there
    JumpCase{500, 1})); // resynchronised at the next pass instead of running fast
// clang-format on

} // namespace
