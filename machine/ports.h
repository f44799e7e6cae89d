#pragma once

#include <cstdint>

namespace tavelin {

struct MachineBus;

// Every IN and OUT adds these wait T-states to its instruction, whatever the port.
inline constexpr uint8_t IoWaitStates = 13;

// Port read: the data byte in the low byte, the wait T-states in the high byte. The low byte of
// the port address selects the device; high is the address's high byte.
uint16_t ioIn(MachineBus bus, uint8_t port, uint8_t high);

// Port write; returns the wait T-states.
uint8_t ioOut(MachineBus bus, uint8_t port, uint8_t high, uint8_t value);

} // namespace tavelin
