#pragma once

#include <cstdint>

namespace tavelin {

// The machine's two modes. Bit 3 of port CE selects MZ-700 (set) or MZ-800 (clear).
enum class MachineModeValue : uint8_t { Mz800, Mz700 };

inline MachineModeValue MachineMode = MachineModeValue::Mz700;

// Set by OUT E5, cleared by OUT E6 and every reset: while set, OUT E0-E3 do nothing.
inline bool BankLock = false;

// Program-start state of the mode and the lock.
void memoryMapPowerOn();

// The memory-map effect of IN E0 or IN E1.
void bankIn(uint8_t port);

// The memory-map effect of OUT E0-E6; the value written does not matter.
void bankOut(uint8_t port);

// The memory-map part of OUT CE: bit 3 selects the mode. Leaving MZ-700 mode puts RAM at
// D000-FFFF.
void setMachineMode(uint8_t value);

} // namespace tavelin
