#include "machine/scheduler.h"

#include "devices/pio.h"
#include "devices/pit8253.h"
#include "machine/interrupt_sources.h"
#include "machine/machine_bus.h"
#include "storage/floppy.h"
#include "storage/quick_disk.h"

namespace tavelin {

namespace {

constexpr uint8_t Counter2InterruptEnable = 0x04; // 8255 port C bit 2
constexpr int PioCounter0Input = 4;               // PIO channel A mask bits
constexpr int PioTickInput = 5;

// Keeps emulated time in step with the host clock: one tick per real millisecond. When the
// emulation is more than 20 ms behind (the host was busy, or a dialog held the loop), it gives
// up catching up instead of running fast.
void paceToRealTime(SchedulerState& s, HostServices& host) {
    ++s.realTimeTarget;
    uint32_t now = host.clockMs();
    if (s.realTimeTarget > now)
        host.sleepMs(s.realTimeTarget - now);
    else if (s.realTimeTarget + 20 < now)
        s.realTimeTarget = now;
}

void millisecondTick(MachineBus bus) {
    Machine& m = bus.m;
    SchedulerState& s = m.scheduler;
    s.msTStates = 0;
    if (s.tickDivider19 != 0) {
        --s.tickDivider19;
    } else {
        s.tickDivider19 = 18;
        s.toggle19Bit ^= 1;
        bus.links.host.pumpEvents(bus.links.events);
    }
    if (s.tickDivider21 != 0) {
        --s.tickDivider21;
    } else {
        s.tickDivider21 = 20;
        if (pioInterruptEnabled(m.pio, PioTickInput) && !interruptPending(m.signals))
            requestInterrupt(m.signals, PioTickInterrupt, m.pio.a.vector);
    }
    if (s.tickDivider663 != 0)
        --s.tickDivider663;
    else
        s.tickDivider663 = 662;
    paceToRealTime(s, bus.links.host);
    if (bus.links.audio) bus.links.audio->emulatedTime(s.tStateClock);
}

// Counter 0's period in slices: its count of 1,108,800 Hz cycles as whole milliseconds, over
// 71 microseconds a slice. That is the firmware's own figure for a slice; the 228 T-states of a
// slice last 64.3 microseconds, so the interrupt comes a tenth early.
int32_t counter0Slices(uint16_t count) {
    return static_cast<int32_t>((count * 1000u / Counter0ClockHz) * 1000u / 71u);
}

} // namespace

void schedulerStart(MachineBus bus) {
    SchedulerState& s = bus.m.scheduler;
    s.tStateClock = 0;
    s.msTStates = 0;
    s.realTimeTarget = bus.links.host.clockMs();
}

// Not vectorised: a vector load of the slice's T-states together with the byte after them
// would wait for the processor's store of the count to leave the store buffer.
[[gnu::optimize("no-tree-slp-vectorize")]] void schedulerSlice(MachineBus bus) {
    Machine& m = bus.m;
    SchedulerState& s = m.scheduler;
    TStates t = m.cpu.sliceTStates;
    s.tStateClock += t;
    s.msTStates += t;
    fdcAddTime(m.floppy, t);
    qdAddTime(m.quickDisk, t);
    if (pitClockCounters(m.pit) && (m.ppi.portC & Counter2InterruptEnable))
        requestInterrupt(m.signals, Counter2Interrupt);
    if (s.msTStates > MsTickTStates) millisecondTick(bus);
    if (s.counter0Countdown != 0) {
        --s.counter0Countdown;
    } else {
        s.counter0Countdown = counter0Slices(m.pit.counter0);
        if (pioInterruptEnabled(m.pio, PioCounter0Input))
            requestInterrupt(m.signals, PioCounter0Interrupt, m.pio.a.vector);
    }
    m.cpu.sliceTStates = 0;
}

} // namespace tavelin
