#include "machine/host_pass.h"

#include "machine/machine_bus.h"

#include <cstdint>

namespace tavelin {

namespace {

// When the emulation is this far behind the host clock (the host was busy, or a dialog held the
// loop), it counts the pacing afresh from the present instead of running fast to catch up.
constexpr int32_t MaxLagMs = 50;

// Sleeps until the host clock reads the emulated time: the host milliseconds since the pacing's
// origin, rounded down from its T-states, so that no rounding gathers over a run.
void pace(SchedulerState& s, HostServices& host, uint64_t now) {
    auto target = static_cast<uint32_t>(s.paceOriginMs + tStatesToMs(now - s.paceOriginTStates));
    uint32_t clock = host.clockMs();
    auto ahead = static_cast<int32_t>(target - clock);
    if (ahead > 0) {
        host.sleepMs(static_cast<uint32_t>(ahead));
    } else if (-ahead > MaxLagMs) {
        s.paceOriginMs = clock;
        s.paceOriginTStates = now;
    }
}

} // namespace

void hostPass(MachineBus bus) {
    SchedulerState& s = bus.m.scheduler;
    s.hostPassDue = false;
    pace(s, bus.links.host, s.sliceStart);
    bus.links.host.pumpEvents(bus.links.events);
}

void paceToHostClock(MachineBus bus) {
    SchedulerState& s = bus.m.scheduler;
    pace(s, bus.links.host, s.sliceStart);
}

} // namespace tavelin
