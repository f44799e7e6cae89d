#pragma once

#include "cpu/z80_state.h"

#include <cstdint>

namespace tavelin {

struct MachineBus;

inline constexpr TStates ClockHz = 3'546'895;

// A millisecond tick comes once more than 3530 T-states have gathered: at the end of every
// 16th slice of 228 T-states, 3648 T-states. Pacing holds each tick to one real millisecond.
inline constexpr TStates MsTickTStates = 3530;

// The scheduler's clocks. The processor counts each instruction into its slice; the scheduler
// ends the slice, adds it to these clocks and derives every periodic signal from them:
//   tickDivider19   the event pump every 19 ticks, which also flips toggle19Bit (read at E008
//                   bit 0 and IN CE bit 0 as a slow square wave)
//   tickDivider21   the PIO's bit-5 interrupt every 21 ticks, about 48 times a second like the
//                   display's frames; E002 bit 7 and IN CE bits 6 and 4 read its phase as the
//                   vertical blanking
//   tickDivider663  a 663-tick cycle, E002 bit 6, high for 265 ticks of it: the cursor blink
// Start values are the program's; a machine reset changes none of them.
struct SchedulerState {
    TStates tStateClock = 0; // T-states up to the start of the current slice (wrapping)
    uint32_t msTStates = 0;  // T-states gathered towards the next millisecond tick
    int32_t tickDivider19 = 18;
    int32_t tickDivider21 = 20;
    int32_t tickDivider663 = 662;
    uint8_t toggle19Bit = 0;
    uint32_t realTimeTarget = 0;   // host milliseconds the emulation should have reached
    int32_t counter0Countdown = 0; // slices until the next counter-0 interrupt

    friend bool operator==(const SchedulerState&, const SchedulerState&) = default;
};

// Run-loop start: the T-state clocks cleared, the real-time target set to the host clock.
void schedulerStart(MachineBus bus);

// Ends a slice: advances device time, raises periodic interrupts, and once per millisecond tick
// paces emulated time to real time; every 19 ticks the host's events are pumped.
void schedulerSlice(MachineBus bus);

} // namespace tavelin
