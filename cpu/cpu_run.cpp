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

// A pass with IX or IY selected, out of line: prefixed instructions are rare.
[[gnu::noinline]] void executeIndexedPass() {
    IndexSelect index = Z80.indexSelect;
    Z80.indexSelect = IndexSelect::HL;
    InterruptHold = false;
    uint16_t pc = Z80.PC;
    uint8_t opcode = memRead(pc++);
    ++Z80.RefreshCounter;
    if (index == IndexSelect::IX)
        executeMainPage<IndexSelect::IX>(opcode, pc);
    else
        executeMainPage<IndexSelect::IY>(opcode, pc);
    Z80.PC = pc;
}

} // namespace

// The unprefixed page is expanded into the pass itself (flatten: every call that can be
// inlined is), so the common path is a fetch, a jump through the switch and a few loads and
// stores. Passes with IX or IY selected are rare and run out of line.
[[gnu::flatten]] bool cpuStep() {
    if (SliceTStates > SliceThreshold) schedulerSlice();
    if (Z80.indexSelect != IndexSelect::HL) [[unlikely]] {
        executeIndexedPass();
    } else {
        InterruptHold = false;
        uint16_t pc = Z80.PC;
        uint8_t opcode = memRead(pc++);
        ++Z80.RefreshCounter;
        unsigned site = PreviousDispatchSite;
        PreviousDispatchSite = dispatchSite(opcode);
        executeUnprefixed(opcode, site, pc);
        Z80.PC = pc;
    }
    if (RunState != RunStateValue::Running) [[unlikely]]
        return !handleRunState();
    return true;
}

// The same passes as cpuStep in threaded form: every unprefixed handler ends with its own copy
// of the run-state test and the next fetch and dispatch, so the host's branch predictor sees
// one dispatch jump per opcode, that is, which instruction ran before. The slice ends where the
// next pass would call the scheduler, or once a HALT has called it.
#define TAVELIN_HANDLER_ADDRESS(n) &&handler_##n,
#define TAVELIN_FETCH_UNPREFIXED                                                                   \
    opcode = memRead(pc++);                                                                        \
    ++Z80.RefreshCounter;                                                                          \
    goto* handlers[opcode];
#define TAVELIN_FETCH_AND_DISPATCH                                                                 \
    if (Z80.indexSelect != IndexSelect::HL) [[unlikely]]                                           \
        goto indexed;                                                                              \
    InterruptHold = false;                                                                         \
    TAVELIN_FETCH_UNPREFIXED
#define TAVELIN_SLICE_END_TEST                                                                     \
    if (RunState != RunStateValue::Running) [[unlikely]]                                           \
        goto runState;                                                                             \
    if (SliceTStates > SliceThreshold || TStateClock != clock) [[unlikely]] {                      \
        Z80.PC = pc;                                                                               \
        return true;                                                                               \
    }
// Only DD and FD select an index register, and only they, EI and DI set InterruptHold: after
// every other unprefixed instruction both are still as the fetch left them.
#define TAVELIN_THREADED_HANDLER(n)                                                                \
    handler_##n : executeMainOpcode<IndexSelect::HL, n>(pc);                                       \
    TAVELIN_SLICE_END_TEST                                                                         \
    if constexpr (n == 0xDD || n == 0xFD) goto indexed;                                            \
    if constexpr (n == 0xF3 || n == 0xFB) InterruptHold = false;                                   \
    TAVELIN_FETCH_UNPREFIXED

[[gnu::flatten, gnu::optimize("no-crossjumping", "no-tree-slp-vectorize")]] bool cpuRunSlice() {
    static void* const handlers[256] = {TAVELIN_CASES_256(TAVELIN_HANDLER_ADDRESS)};
    if (SliceTStates > SliceThreshold) schedulerSlice();
    TStates clock = TStateClock;
    uint16_t pc;
    uint8_t opcode;
    goto fetch;
    TAVELIN_CASES_256(TAVELIN_THREADED_HANDLER)
indexed:
    Z80.PC = pc;
    executeIndexedPass();
    pc = Z80.PC;
    TAVELIN_SLICE_END_TEST
    TAVELIN_FETCH_AND_DISPATCH
runState:
    Z80.PC = pc;
    if (handleRunState()) return false;
    if (SliceTStates > SliceThreshold || TStateClock != clock) return true;
fetch:
    pc = Z80.PC;
    TAVELIN_FETCH_AND_DISPATCH
}

#undef TAVELIN_THREADED_HANDLER
#undef TAVELIN_SLICE_END_TEST
#undef TAVELIN_FETCH_UNPREFIXED
#undef TAVELIN_FETCH_AND_DISPATCH
#undef TAVELIN_HANDLER_ADDRESS

void cpuRun(uint16_t pc, uint16_t sp) {
    cpuReset();
    Z80.PC = pc;
    Z80.SP = sp;
    while (cpuRunSlice()) {
    }
}

} // namespace tavelin
