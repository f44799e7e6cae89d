#pragma once

#include "cpu/interrupts.h"
#include "cpu/page_main.h"
#include "cpu/z80_bus.h"
#include "cpu/z80_state.h"

namespace tavelin {

// The processor's reset: every register 0, index selection HL, the slice count 0.
inline void cpuReset(Z80State& z) {
    z = Z80State{};
}

namespace loop {

// What the loop does after an instruction while a signal is pending. Returns true when the
// loop must end. A quit ends it with the registers as they are; a reset clears them and resets
// the machine; an interrupt request waits one more instruction after EI, DI and a prefix byte.
template <class Bus> bool handleSignals(Bus& b) {
    Signals& signals = b.signals();
    if (signals.pending & SignalQuit) return true;
    if (signals.pending & SignalReset) {
        signals.pending = static_cast<uint8_t>(signals.pending & ~SignalReset);
        cpuReset(b.z80());
        b.reset();
        return false;
    }
    if ((signals.pending & SignalInterrupt) && !b.z80().interruptHold) acceptInterrupt(b);
    return false;
}

// A pass with IX or IY selected. The fast loop runs it out of line, with the bus copied, since
// prefixed instructions are rare.
template <class Bus> inline void executeIndexedPass(Bus& b) {
    Z80State& z = b.z80();
    IndexSelect index = z.indexSelect;
    z.indexSelect = IndexSelect::HL;
    z.interruptHold = false;
    uint16_t pc = z.PC;
    uint8_t opcode = b.read(pc++);
    ++z.RefreshCounter;
    if (index == IndexSelect::IX)
        executeMainPage<IndexSelect::IX>(b, opcode, pc);
    else
        executeMainPage<IndexSelect::IY>(b, opcode, pc);
    z.PC = pc;
}

template <class Bus> [[gnu::noinline]] void executeIndexedPassOutOfLine(Bus b) {
    executeIndexedPass(b);
}

// True when the pass just run ended the slice: its T-states went past the threshold, or a HALT
// ran the scheduler, which cleared them (every instruction costs at least 4). One unsigned
// compare covers both.
inline bool sliceEnded(const Z80State& z) {
    return z.sliceTStates - 1u >= SliceThreshold;
}

} // namespace loop

// One pass of the loop: the slice test, one fetch and execute (a prefix byte is a pass of its
// own), then the signals. Returns false when the loop must end. This is the reference step for
// tests; cpuRunSlice runs the same passes faster.
template <Z80Bus Bus> bool cpuStep(Bus& b) {
    Z80State& z = b.z80();
    if (z.sliceTStates > SliceThreshold) b.endSlice();
    if (z.indexSelect != IndexSelect::HL) {
        loop::executeIndexedPass(b);
    } else {
        z.interruptHold = false;
        uint16_t pc = z.PC;
        uint8_t opcode = b.read(pc++);
        ++z.RefreshCounter;
        executeMainPage<IndexSelect::HL>(b, opcode, pc);
        z.PC = pc;
    }
    if (b.signals().pending) return !loop::handleSignals(b);
    return true;
}

// Passes of the loop until the slice is over (the next pass would call the scheduler), a HALT
// has run the scheduler, or a reset has cleared the slice. Returns false when the loop must
// end.
//
// Threaded dispatch: every unprefixed handler ends with its own copy of the signal test and the
// next fetch and dispatch, so the host's branch predictor sees one dispatch jump per opcode,
// that is, which instruction ran before. The program counter travels in the local pc and is
// written back to the register file before anything outside the processor can look at it.
#define TAVELIN_HANDLER_ADDRESS(n) &&handler_##n,
#define TAVELIN_FETCH_UNPREFIXED                                                                   \
    opcode = b.read(pc++);                                                                         \
    ++z.RefreshCounter;                                                                            \
    goto* handlers[opcode];
#define TAVELIN_FETCH_AND_DISPATCH                                                                 \
    if (z.indexSelect != IndexSelect::HL) [[unlikely]]                                             \
        goto indexed;                                                                              \
    z.interruptHold = false;                                                                       \
    TAVELIN_FETCH_UNPREFIXED
#define TAVELIN_SLICE_END_TEST                                                                     \
    if (b.signals().pending) [[unlikely]]                                                          \
        goto signalled;                                                                            \
    if (loop::sliceEnded(z)) [[unlikely]] {                                                        \
        z.PC = pc;                                                                                 \
        return true;                                                                               \
    }
// Only DD and FD select an index register, and only they, EI and DI set interruptHold: after
// every other unprefixed instruction both are still as the fetch left them.
#define TAVELIN_THREADED_HANDLER(n)                                                                \
    handler_##n : executeMainOpcode<IndexSelect::HL, n>(b, pc);                                    \
    TAVELIN_SLICE_END_TEST                                                                         \
    if constexpr (n == 0xDD || n == 0xFD) goto indexed;                                            \
    if constexpr (n == 0xF3 || n == 0xFB) z.interruptHold = false;                                 \
    TAVELIN_FETCH_UNPREFIXED

template <Z80Bus Bus>
[[gnu::flatten, gnu::optimize("no-crossjumping", "no-tree-slp-vectorize")]] bool
cpuRunSlice(Bus b) {
    static void* const handlers[256] = {TAVELIN_CASES_256(TAVELIN_HANDLER_ADDRESS)};
    Z80State& z = b.z80();
    if (z.sliceTStates > SliceThreshold) b.endSlice();
    uint16_t pc;
    uint8_t opcode;
    goto fetch;
    TAVELIN_CASES_256(TAVELIN_THREADED_HANDLER)
indexed:
    z.PC = pc;
    loop::executeIndexedPassOutOfLine(b);
    pc = z.PC;
    TAVELIN_SLICE_END_TEST
    TAVELIN_FETCH_AND_DISPATCH
signalled:
    z.PC = pc;
    if (loop::handleSignals(b)) return false;
    if (loop::sliceEnded(z)) return true;
fetch:
    pc = z.PC;
    TAVELIN_FETCH_AND_DISPATCH
}

#undef TAVELIN_THREADED_HANDLER
#undef TAVELIN_SLICE_END_TEST
#undef TAVELIN_FETCH_UNPREFIXED
#undef TAVELIN_FETCH_AND_DISPATCH
#undef TAVELIN_HANDLER_ADDRESS

// The processor loop: clears the register file, starts at pc with the stack at sp, and runs
// until a quit.
template <Z80Bus Bus> void cpuRun(Bus b, uint16_t pc, uint16_t sp) {
    Z80State& z = b.z80();
    cpuReset(z);
    z.PC = pc;
    z.SP = sp;
    while (cpuRunSlice(b)) {
    }
}

} // namespace tavelin
