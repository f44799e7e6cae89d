#pragma once

#include <cstdint>

namespace tavelin {

using TStates = uint32_t;

inline constexpr TStates ClockHz = 3'546'895;
inline constexpr TStates DefaultSliceThreshold = 227;
inline constexpr TStates MsTickTStates = 3530; // a tick once MsTStates exceeds this

// Emulated time. The processor adds every instruction's cost to SliceTStates; before an
// instruction, once SliceTStates exceeds SliceThreshold, the loop calls schedulerSlice.
inline TStates SliceTStates = 0;
inline TStates SliceThreshold = DefaultSliceThreshold;
inline TStates TStateClock = 0; // T-states up to the start of the current slice (wrapping)
inline uint32_t MsTStates = 0;  // T-states gathered towards the next millisecond tick

inline int32_t TickDivider19 = 18; // ticks until the next event pump
inline int32_t TickDivider21 = 20; // ticks until the next PIO bit-5 interrupt
inline int32_t TickDivider663 = 662;
inline uint8_t Toggle19Bit = 0;     // flipped at every event pump
inline uint32_t RealTimeTarget = 0; // host milliseconds the emulation should have reached
inline int32_t Counter0Countdown = 0;

// Program-start values of every scheduler counter.
void schedulerPowerOn();

// Run-loop start: slice and tick counters cleared, the real-time target set to the host clock.
void schedulerStart();

// Ends a slice: advances device time, raises periodic interrupts, and once per millisecond tick
// paces emulated time to real time; every 19 ticks the host's events are pumped.
void schedulerSlice();

} // namespace tavelin
