#pragma once

#include "cpu/signals.h"
#include "cpu/z80_state.h"

namespace tavelin {

// Interrupt acceptance, after a complete instruction while a request is pending and not held.
// With interrupts disabled the requests are dropped: a device that still wants service asks
// again. Modes 0 and 1 (ImCode 0-2) both call 0x0038, in 12 T-states; mode 2 (ImCode 3) jumps
// through the table at I * 256 + vector, in 18. An interrupt taken while the next opcode is a
// HALT returns behind it. Acceptance is no opcode fetch: R does not count it.
template <class Core> void acceptInterrupt(Core& c) {
    Z80State& z = c.z;
    Signals& signals = c.signals();
    clearInterruptRequests(signals);
    if (!z.IFF1) return;
    if (c.read(c.pc) == 0x76) ++c.pc;
    z.IFF1 = 0;
    z.IFF2 = 0;
    uint16_t target;
    if (z.ImCode == 3) {
        c.addTStates(18);
        target = c.read16(static_cast<uint16_t>(z.I << 8 | signals.vector));
    } else {
        c.addTStates(12);
        target = 0x0038;
    }
    c.sp -= 2;
    c.write16(c.sp, c.pc);
    c.pc = target;
}

} // namespace tavelin
