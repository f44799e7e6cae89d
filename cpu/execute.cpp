#include "bus/scheduler.h"
#include "cpu/instructions.h"
#include "cpu/z80_state.h"

namespace tavelin {

void executeOpcode(uint8_t opcode, IndexSelect) {
    SliceTStates += 4;
    switch (opcode) {
    case 0xDD:
        Z80.indexSelect = IndexSelect::IX;
        InterruptHold = true;
        break;
    case 0xFD:
        Z80.indexSelect = IndexSelect::IY;
        InterruptHold = true;
        break;
    case 0xF3:
        Z80.IFF1 = Z80.IFF2 = 0;
        InterruptHold = true;
        break;
    case 0xFB:
        Z80.IFF1 = Z80.IFF2 = 1;
        InterruptHold = true;
        break;
    default: break;
    }
}

} // namespace tavelin
