#pragma once

#include "cpu/z80_state.h"

#include <cstdint>

namespace tavelin {

// Executes one fetched opcode (a prefix byte counts as one) with the index selection that was
// in force at its fetch: adds its cost to SliceTStates, then performs its accesses.
void executeOpcode(uint8_t opcode, IndexSelect index);

// Takes or drops the pending interrupt request; always leaves RunState Running.
void acceptInterrupt();

} // namespace tavelin
