#include "bus/memory_access.h"
#include "bus/scheduler.h"
#include "core/run_state.h"
#include "cpu/instructions.h"
#include "cpu/z80_state.h"

namespace tavelin {

// Interrupt acceptance. With interrupts disabled the request is dropped: a device that still
// wants service raises it again. Modes 0 and 1 (ImCode 0-2) both call 0x0038; mode 2 (ImCode 3)
// jumps through the table at I * 256 + InterruptVector. An interrupt taken while the next
// opcode is a HALT returns behind it.
void acceptInterrupt() {
    if (!Z80.IFF1) {
        RunState = RunStateValue::Running;
        return;
    }
    if (memRead(Z80.PC) == 0x76) ++Z80.PC;
    Z80.IFF1 = 0;
    Z80.IFF2 = 0;
    uint16_t target;
    if (Z80.ImCode == 3) {
        SliceTStates += 18;
        target = memRead16(static_cast<uint16_t>(Z80.I << 8 | InterruptVector));
    } else {
        SliceTStates += 12;
        target = 0x0038;
    }
    Z80.SP -= 2;
    memWrite16(Z80.SP, Z80.PC);
    Z80.PC = target;
    RunState = RunStateValue::Running;
}

} // namespace tavelin
