#pragma once

#include "cpu/z80_state.h"
#include "machine/timebase.h"

#include <cstdint>
#include <limits>

namespace tavelin {

struct MachineBus;

// The scheduler's clocks. The processor counts each instruction into its slice; a slice ends at
// the first instruction boundary at or after the end of a display line, and the scheduler adds
// it to the clocks and derives every periodic signal from them (machine/timebase.h).
//
// The slice's count does not start at 0: the scheduler starts it where the next slice end is
// SliceThreshold + 1 T-states ahead, so that the processor's single test against the threshold
// ends the slice on the line's exact T-state (227 or 228 T-states on, less what the last
// instruction ran past the previous line's end). The present moment is always tStateClock +
// the slice's count.
//
// Start values are the run loop's (schedulerStart); a machine reset changes none of them.
struct SchedulerState {
    uint64_t tStateClock = 0;         // the slice count's origin, in T-states from the run's start
    uint64_t sliceStart = 0;          // the T-state at which the current slice began
    uint64_t line = 0;                // display lines ended since the run's start
    uint64_t lineEndsAt = lineEnd(0); // the current line's end: lineEnd(line)
    uint32_t frameLine = 0;           // the current line's place in its frame, 0-311
    // Counter 0's input cycles since its last output period, times ClockHz: one T-state adds
    // Counter0ClockHz.
    uint64_t counter0Phase = 0;
    // The run ends at the first slice end at or after this T-state.
    uint64_t runEnd = std::numeric_limits<uint64_t>::max();
    bool hostPassDue = false;       // a frame's blanking began: the run loop paces and pumps events
    uint64_t paceOriginTStates = 0; // pacing: the T-state and host clock reading it counts from
    uint32_t paceOriginMs = 0;

    friend bool operator==(const SchedulerState&, const SchedulerState&) = default;
};

// The present moment in T-states from the run's start, for a slice count.
inline uint64_t schedulerNow(const SchedulerState& s, TStates sliceTStates) {
    return s.tStateClock + sliceTStates;
}

// Run-loop start: the clocks at 0, the first line's end ahead of the slice, the pacing counted
// from the host clock's present reading. The run's end stays as it was set.
void schedulerStart(MachineBus bus);

// Ends a slice: advances device time by it, and at a line's end clocks 8253 counter 1, raises the
// periodic interrupts and, at the start of each frame's blanking, marks a host pass due; then
// starts the next slice.
void schedulerSlice(MachineBus bus);

// The run has reached its end.
inline bool schedulerRunEnded(const SchedulerState& s) {
    return s.sliceStart >= s.runEnd;
}

} // namespace tavelin
