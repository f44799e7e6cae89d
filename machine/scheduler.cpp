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
constexpr int PioFrameInput = 5;

// Counter 0 divides its 1,108,800 Hz input by its count (0 counts as 65,536, as in the 8253); the
// PIO's bit-4 interrupt comes once per period of its output, at the end of the slice in which the
// period ends.
void counter0Time(Machine& m, TStates elapsed) {
    SchedulerState& s = m.scheduler;
    uint64_t count = m.pit.counter0 != 0 ? m.pit.counter0 : 65536u;
    uint64_t period = count * ClockHz;
    s.counter0Phase += uint64_t{elapsed} * Counter0ClockHz;
    if (s.counter0Phase < period) return;
    s.counter0Phase %= period;
    if (pioInterruptEnabled(m.pio, PioCounter0Input))
        requestInterrupt(m.signals, PioCounter0Interrupt, m.pio.a.vector);
}

// An output that mixes in step with emulated time hears of it every 16 lines, 1.025 ms, so that
// a block is mixed within that time of its first sample's.
constexpr uint64_t AudioTimeLines = 16;

// A display line has ended: 8253 counter 1 counts it, and the next line may start the frame's
// blanking, with the PIO's frame interrupt and the host pass.
void lineEnded(MachineBus bus, uint64_t now) {
    Machine& m = bus.m;
    SchedulerState& s = m.scheduler;
    s.lineEndsAt = lineEnd(++s.line);
    if (s.line % AudioTimeLines == 0 && bus.links.audio)
        bus.links.audio->emulatedTime(static_cast<uint32_t>(now));
    if (pitClockCounters(m.pit) && (m.ppi.portC & Counter2InterruptEnable))
        requestInterrupt(m.signals, Counter2Interrupt);
    if (++s.frameLine == FrameLines) s.frameLine = 0;
    if (s.frameLine != DisplayedLines) return;
    s.hostPassDue = true;
    if (pioInterruptEnabled(m.pio, PioFrameInput) && !interruptPending(m.signals))
        requestInterrupt(m.signals, PioFrameInterrupt, m.pio.a.vector);
}

// Starts the slice at now: it ends at the current line's end, or at the run's end when that
// comes first.
void startSlice(Machine& m, uint64_t now) {
    SchedulerState& s = m.scheduler;
    uint64_t end = s.lineEndsAt;
    if (s.runEnd < end && s.runEnd > now) end = s.runEnd;
    s.sliceStart = now;
    s.tStateClock = end - (SliceThreshold + 1);
    m.cpu.sliceTStates = static_cast<TStates>(now - s.tStateClock);
}

} // namespace

void schedulerStart(MachineBus bus) {
    Machine& m = bus.m;
    SchedulerState& s = m.scheduler;
    s.line = 0;
    s.lineEndsAt = lineEnd(0);
    s.frameLine = 0;
    s.counter0Phase = 0;
    s.hostPassDue = false;
    s.paceOriginTStates = 0;
    s.paceOriginMs = bus.links.host.clockMs();
    startSlice(m, 0);
}

// Not vectorised: a vector load of the slice's T-states together with the byte after them
// would wait for the processor's store of the count to leave the store buffer.
[[gnu::optimize("no-tree-slp-vectorize")]] void schedulerSlice(MachineBus bus) {
    Machine& m = bus.m;
    SchedulerState& s = m.scheduler;
    uint64_t now = schedulerNow(s, m.cpu.sliceTStates);
    auto elapsed = static_cast<TStates>(now - s.sliceStart);
    fdcAddTime(m.floppy, elapsed);
    qdAddTime(m.quickDisk, elapsed);
    counter0Time(m, elapsed);
    if (now >= s.lineEndsAt) lineEnded(bus, now);
    startSlice(m, now);
}

} // namespace tavelin
