#pragma once

#include "bus/scheduler.h"

#include <cstdint>

namespace tavelin {

// The 8255 parallel interface at E000-E003.
struct PpiState {
    uint8_t portA;   // bits 0-3 keyboard row, bit 4 clear enables the joystick
    uint8_t portB;   // stored only
    uint8_t portC;   // bit 0 sound line, bit 2 counter-2 interrupt enable, bit 3 motor switch
    uint8_t control; // last byte written to E003
};

inline PpiState Ppi{};

// Cassette motor sense, read as port C bit 4: toggled by each falling edge of the motor switch
// while the cassette patch is on.
inline uint8_t MotorSense = 0;

// The sound line (port C bit 0): its last level, and when it last changed, as
// TStateClock + SliceTStates.
inline uint8_t SoundLineLevel = 0;
inline TStates SoundLineChangedAt = 0;

// Program-start state, including the time of the last sound-line change.
void ppiPowerOn();

// Machine reset, in its two steps: the control lines, then the latches.
void ppiResetLines();
void ppiResetLatches();

// E002 read: timing bits, motor sense and port C bits 0-3.
uint8_t ppiPortCRead();

// E002 write: port C as a whole.
void ppiPortCWrite(uint8_t value);

// E003 write: a mode word (bit 7 set) is only stored; otherwise bit (value >> 1) & 7 of port C
// becomes bit 0 of value.
void ppiControlWrite(uint8_t value);

} // namespace tavelin
