#pragma once

#include <cstdint>

namespace tavelin {

// Every IN and OUT adds these wait T-states to its instruction, whatever the port.
inline constexpr uint8_t IoWaitStates = 13;

// The floppy drive's select latches at ports DC and DD: DC reads back the last value written,
// DD stores the complement of the value written and reads back the value.
struct DiskLatchState {
    uint8_t drive;
    uint8_t side;
};

inline DiskLatchState DiskLatches{};

// Port read: the data byte in the low byte, the wait T-states in the high byte. The low byte of
// the port address selects the device; high is the address's high byte.
uint16_t ioIn(uint8_t port, uint8_t high);

// Port write; returns the wait T-states.
uint8_t ioOut(uint8_t port, uint8_t high, uint8_t value);

} // namespace tavelin
