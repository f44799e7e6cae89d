#pragma once

#include <cstdint>

namespace tavelin {

// Read/write state bits of counters 1 and 2.
inline constexpr uint8_t PitLowByteNext = 0x01;
inline constexpr uint8_t PitHighByteNext = 0x02;

// Counters 1 and 2: counted down once per scheduler slice (counter 1) and once per terminal
// count of counter 1 (counter 2).
struct PitCounter {
    uint16_t programmed;
    int32_t running;
    uint8_t modeField; // control word bits 3-0: mode in bits 3-1, BCD in bit 0
    uint8_t state;     // PitLowByteNext, PitHighByteNext
};

// The 8253 timer at E004-E007. Counter 0 sets the tone pitch and the counter-0 interrupt period.
struct PitState {
    uint16_t counter0;         // programmed count
    uint16_t counter0Readback; // copy of the count taken at each high-byte write
    uint8_t counter0Toggle;    // 0: low byte next, 1: high byte next
    PitCounter counters[2];    // counters 1 and 2
    uint8_t control;           // last control word
};

inline PitState Pit{};

// The counter record of counter 1 or 2.
inline PitCounter& pitCounter(int counter) {
    return Pit.counters[counter - 1];
}

void pitPowerOn();

// Machine reset, in its two steps: the byte states, then the counts, modes and control byte.
void pitResetStates();
void pitResetCounts();

// E007.
void pitControlWord(uint8_t value);

// E004.
void pitCounter0Write(uint8_t value);
uint8_t pitCounter0Read();

// E005 (counter 1) and E006 (counter 2).
void pitCounterWrite(int counter, uint8_t value);
uint8_t pitCounterRead(int counter);

// One scheduler slice: counter 1 counts down and, at its terminal count, clocks counter 2.
// Returns true when counter 2 reached 0.
bool pitClockCounters();

} // namespace tavelin
