#pragma once

#include "cpu/interrupts.h"
#include "cpu/page_main.h"
#include "cpu/z80_bus.h"
#include "cpu/z80_core.h"
#include "cpu/z80_state.h"

namespace tavelin {

// The processor's reset: every register 0, index selection HL. The slice count is the machine's
// time, which a reset does not stop.
inline void cpuReset(Z80State& z) {
    TStates sliceTStates = z.sliceTStates;
    z = Z80State{};
    z.sliceTStates = sliceTStates;
}

namespace loop {

// What the loop does after an instruction while a signal is pending. Returns true when the
// loop must end. A quit ends it with the registers as they are; a reset clears them and resets
// the machine; an interrupt request waits one more instruction after EI, DI and a prefix byte.
template <class Core> bool handleSignals(Core& c) {
    Signals& signals = c.signals();
    if (signals.pending & SignalQuit) return true;
    if (signals.pending & SignalReset) {
        signals.pending = static_cast<uint8_t>(signals.pending & ~SignalReset);
        cpuReset(c.z);
        c.load();
        c.bus.reset();
        return false;
    }
    if ((signals.pending & SignalInterrupt) && !c.z.interruptHold) acceptInterrupt(c);
    return false;
}

// A pass with IX or IY selected. The fast loop runs it out of line on the register file, since
// prefixed instructions are rare.
template <class Core> inline void executeIndexedPass(Core& c) {
    Z80State& z = c.z;
    IndexSelect index = z.indexSelect;
    z.indexSelect = IndexSelect::HL;
    z.interruptHold = false;
    uint8_t opcode = c.fetchByte();
    c.countFetch();
    if (index == IndexSelect::IX)
        executeMainPage<IndexSelect::IX>(c, opcode);
    else
        executeMainPage<IndexSelect::IY>(c, opcode);
}

template <Z80Bus Bus> [[gnu::noinline]] void executeIndexedPassOutOfLine(Bus bus) {
    Z80Core<Bus> c(bus);
    executeIndexedPass(c);
    c.publish();
}

// True when the pass just run ended the slice: its T-states went past the threshold.
inline bool sliceEnded(TStates t) {
    return t > SliceThreshold;
}

} // namespace loop

// One pass of the loop: the slice test, one fetch and execute (a prefix byte is a pass of its
// own), then the signals. Returns false when the loop must end. This is the reference step for
// tests; cpuRunSlice runs the same passes faster.
template <Z80Bus Bus> bool cpuStep(Bus& b) {
    if (b.z80().sliceTStates > SliceThreshold) b.endSlice();
    Z80Core<Bus> c(b);
    Z80State& z = c.z;
    if (z.indexSelect != IndexSelect::HL) {
        loop::executeIndexedPass(c);
    } else {
        z.interruptHold = false;
        uint8_t opcode = c.fetchByte();
        c.countFetch();
        executeMainPage<IndexSelect::HL>(c, opcode);
    }
    bool ends = c.signals().pending && loop::handleSignals(c);
    c.publish();
    return !ends;
}

// Passes of the loop until the slice is over (the next pass would call the scheduler). Returns
// false when the loop must end.
//
// Threaded dispatch: every unprefixed handler ends with its own copy of the end test and the
// next fetch and dispatch, so the host's branch predictor sees one dispatch jump per opcode,
// that is, which instruction ran before. The end test is one sign test, whether the count has
// gone past the core's limit: the core sets the limit to 0 whenever anything outside the
// processor has run, and the slow path after the instruction looks at the signals and the
// slice.
#define TAVELIN_HANDLER_ADDRESS(n) &&handler_##n,
#define TAVELIN_FETCH_UNPREFIXED                                                                   \
    opcode = c.fetchByte();                                                                        \
    c.countFetch();                                                                                \
    goto* handlers[opcode];
// Only DD and FD select an index register, and only they, EI and DI set interruptHold: after
// every other unprefixed instruction both are still as the fetch left them. HALT has run its
// waiting NOPs up to the slice's end.
#define TAVELIN_THREADED_HANDLER(n)                                                                \
    handler_##n : executeMainOpcode<IndexSelect::HL, n>(c);                                        \
    if constexpr (n == 0x76) goto passEnded;                                                       \
    if (c.pastLimit()) [[unlikely]]                                                                \
        goto passEnded;                                                                            \
    if constexpr (n == 0xDD || n == 0xFD) goto indexed;                                            \
    if constexpr (n == 0xF3 || n == 0xFB) z.interruptHold = false;                                 \
    TAVELIN_FETCH_UNPREFIXED

template <Z80Bus Bus>
[[gnu::flatten, gnu::optimize("no-crossjumping", "no-tree-slp-vectorize")]] bool
cpuRunSlice(Bus b) {
    static void* const handlers[256] = {TAVELIN_CASES_256(TAVELIN_HANDLER_ADDRESS)};
    if (b.z80().sliceTStates > SliceThreshold) b.endSlice();
    Z80Core<Bus> c(b);
    Z80State& z = c.z;
    uint8_t opcode;
    goto nextPass;
    TAVELIN_CASES_256(TAVELIN_THREADED_HANDLER)
indexed:
    c.publish();
    loop::executeIndexedPassOutOfLine(c.bus);
    c.load();
passEnded:
    if (c.signals().pending && loop::handleSignals(c)) {
        c.publish();
        return false;
    }
    if (loop::sliceEnded(c.t())) {
        c.publish();
        return true;
    }
nextPass:
    c.setLimit(c.signals().pending ? 0 : SliceThreshold);
    if (z.indexSelect != IndexSelect::HL) goto indexed;
    z.interruptHold = false;
    TAVELIN_FETCH_UNPREFIXED
}

#undef TAVELIN_THREADED_HANDLER
#undef TAVELIN_FETCH_UNPREFIXED
#undef TAVELIN_HANDLER_ADDRESS

} // namespace tavelin
