#include "cpu/cpu_run.h"

#include "bus/machine_reset.h"
#include "bus/memory_access.h"
#include "bus/scheduler.h"
#include "core/run_state.h"
#include "cpu/instructions.h"
#include "cpu/page_main.h"
#include "cpu/z80_state.h"

namespace tavelin {

void cpuReset() {
    z80Clear();
    SliceTStates = 0;
}

namespace {

// The dispatch site of the previous unprefixed opcode (see executeUnprefixed); it only steers
// the host's branch prediction.
unsigned PreviousDispatchSite = 0;

// What the loop does after an instruction when RunState is not Running. Returns true when the
// loop must end.
bool handleRunState() {
    switch (RunState) {
    case RunStateValue::Running:
    case RunStateValue::DebuggerOpen: return false;
    case RunStateValue::ResetRequested:
        cpuReset();
        machineReset();
        RunState = RunStateValue::Running;
        return false;
    case RunStateValue::QuitRequested: return true;
    case RunStateValue::InterruptRequested:
        // A request waits one more instruction after EI, DI and a prefix byte.
        if (!InterruptHold) acceptInterrupt();
        return false;
    }
    return false;
}

} // namespace

// The opcode pages are expanded into the pass itself (flatten: every call that can be inlined
// is), so the common path is a fetch, a jump through the switch and a few loads and stores. The
// pages behind DD and FD are the same code with IX or IY in the H, L and HL positions.
[[gnu::flatten]] bool cpuStep() {
    if (SliceTStates > SliceThreshold) schedulerSlice();
    IndexSelect index = Z80.indexSelect;
    Z80.indexSelect = IndexSelect::HL;
    InterruptHold = false;
    uint8_t opcode = memRead(Z80.PC++);
    ++Z80.RefreshCounter;
    unsigned site = PreviousDispatchSite;
    PreviousDispatchSite = dispatchSite(opcode);
    if (index == IndexSelect::HL) [[likely]]
        executeUnprefixed(opcode, site);
    else if (index == IndexSelect::IX)
        executeMainPage<IndexSelect::IX>(opcode);
    else
        executeMainPage<IndexSelect::IY>(opcode);
    if (RunState != RunStateValue::Running) [[unlikely]]
        return !handleRunState();
    return true;
}

void cpuRun(uint16_t pc, uint16_t sp) {
    cpuReset();
    Z80.PC = pc;
    Z80.SP = sp;
    while (cpuStep()) {
    }
}

} // namespace tavelin
