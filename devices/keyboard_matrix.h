#pragma once

#include "host/host_services.h"

#include <cstdint>

namespace tavelin {

inline constexpr int KeyMatrixRows = 10;

// The eight key bits of a matrix row (0 = pressed) from the host key state at this moment: the
// matrix is scanned by the program, so each read asks the host. Rows above 9 and an unfocused
// window read 0xFF.
uint8_t keyMatrixRow(HostServices& host, int row);

// The joystick from the numeric keypad: bit 0 keypad 2, bit 1 keypad 8, bit 2 keypad 6,
// bit 3 keypad 4, bit 4 keypad 0; 0 = pressed.
uint8_t joystickRead(HostServices& host);

} // namespace tavelin
