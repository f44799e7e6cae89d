#pragma once

#include <cstdint>

namespace tavelin {

struct MachineBus;

// The system devices at E000-E008: E000-E003 the 8255, E004-E007 the 8253, E008 the sound gate
// and status register. Reached through Mapped pages and, for E000-E007, ports D0-D7.
uint8_t sysDeviceRead(MachineBus bus, uint16_t address);
void sysDeviceWrite(MachineBus bus, uint16_t address, uint8_t value);

} // namespace tavelin
