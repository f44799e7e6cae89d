#pragma once

namespace tavelin {

struct MachineBus;

// The host's turn, between two slices, once per frame at the start of its blanking (the
// scheduler marks it due): the run waits until the host clock has caught up with the emulated
// time, at 3,546,895 T-states a host second, and the host hands over its events. No instruction is
// in progress: a handler may change the machine as it likes (HostEvents says what it may do).
void hostPass(MachineBus bus);

// The pacing alone: waits until the host clock has caught up with the emulated time. The run
// loop paces so at the run's end as well, so that a run lasts its emulated time on the host.
void paceToHostClock(MachineBus bus);

} // namespace tavelin
