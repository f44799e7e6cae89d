#pragma once

#include "cpu/z80_state.h"
#include "host/debugger_view.h"
#include "host/status_view.h"
#include "machine/machine.h"

namespace tavelin {

// What the Status dialog shows of the machine at this moment.
StatusSnapshot statusSnapshot(const Machine& m);

// The registers as the debugger window shows them.
RegisterSnapshot registerSnapshot(const Z80State& z);

} // namespace tavelin
