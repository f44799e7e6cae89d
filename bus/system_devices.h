#pragma once

#include <cstdint>

namespace tavelin {

// Bit 0 of the last byte written to E008: selects whether the 8253's counter 0 or the sound
// line drives the tone channel.
inline uint8_t ToneGate = 0;

// The system devices at E000-E008: E000-E003 the 8255, E004-E007 the 8253, E008 the sound gate
// and status register. Reached through Mapped pages and, for E000-E007, ports D0-D7.
uint8_t sysDeviceRead(uint16_t address);
void sysDeviceWrite(uint16_t address, uint8_t value);

} // namespace tavelin
