#pragma once

#include "machine/memory.h"

#include <cstdint>

namespace tavelin {

struct Machine;
struct MachineBus;

// Bank switching. IN E0 and IN E1 map video memory in and out; OUT E0-E4 switch ROM and RAM;
// OUT E5 locks and OUT E6 unlocks OUT E0-E3. Port CE bit 3 selects the machine mode.
void bankIn(Machine& m, uint8_t port);
void bankOut(Machine& m, uint8_t port); // the value written does not matter
// The memory-map part of OUT CE: bit 3 selects the mode. Leaving MZ-700 mode puts RAM at
// D000-FFFF.
void setMachineMode(Machine& m, uint8_t value);

// Accesses to Mapped pages: video memory, the MZ-700 text display and the system devices. Writes
// to video memory (8000-BFFF) do not come here: MachineBus::write hands them to the GDG.
uint8_t mappedRead(MachineBus bus, uint16_t address);
void mappedWrite(MachineBus bus, uint16_t address, uint8_t value);

} // namespace tavelin
