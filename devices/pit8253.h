#pragma once

#include <cstdint>

namespace tavelin {

// Read/write state bits of counters 1 and 2.
inline constexpr uint8_t PitLowByteNext = 0x01;
inline constexpr uint8_t PitHighByteNext = 0x02;

// Counter 0's input clock: it sets the tone pitch and the counter-0 interrupt period.
inline constexpr uint32_t Counter0ClockHz = 1'108'800;

// Counters 1 and 2: counted down once per scheduler slice (counter 1) and once per terminal
// count of counter 1 (counter 2).
struct PitCounter {
    uint16_t programmed;
    int32_t running;
    uint8_t modeField; // control word bits 3-0: mode in bits 3-1, BCD in bit 0
    uint8_t state;     // PitLowByteNext, PitHighByteNext

    friend bool operator==(const PitCounter&, const PitCounter&) = default;
};

// The 8253 timer at E004-E007. Counter 0 sets the tone pitch and the counter-0 interrupt period.
struct PitState {
    uint16_t counter0;         // programmed count
    uint16_t counter0Readback; // copy of the count taken at each high-byte write
    uint8_t counter0Toggle;    // 0: low byte next, 1: high byte next
    PitCounter counters[2];    // counters 1 and 2
    uint8_t control;           // last control word

    friend bool operator==(const PitState&, const PitState&) = default;
};

// The counter record of counter 1 or 2.
inline PitCounter& pitCounter(PitState& pit, int counter) {
    return pit.counters[counter - 1];
}

// Machine reset, in its two steps: the byte states, then the counts, modes and control byte.
void pitResetStates(PitState& pit);
void pitResetCounts(PitState& pit);

// E007.
void pitControlWord(PitState& pit, uint8_t value);

// E004.
void pitCounter0Write(PitState& pit, uint8_t value);
uint8_t pitCounter0Read(PitState& pit);

// E005 (counter 1) and E006 (counter 2).
void pitCounterWrite(PitState& pit, int counter, uint8_t value);
uint8_t pitCounterRead(PitState& pit, int counter);

// One scheduler slice: counter 1 counts down and, at its terminal count, clocks counter 2.
// Returns true when counter 2 reached 0.
bool pitClockCounters(PitState& pit);

} // namespace tavelin
