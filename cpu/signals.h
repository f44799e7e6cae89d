#pragma once

#include <cstdint>

namespace tavelin {

// What the processor loop looks at after every instruction: the loop controls that the user
// gives (reset, quit, the debugger window) and the interrupt requests of the devices, kept
// apart so that no source erases another's request.
//
// pending is one bit per kind of signal; while it is 0 the loop only runs instructions. Reset
// and quit are the user's commands: the later of the two replaces the earlier. Each device has
// its own request bit in requests; the processor takes (or, with interrupts disabled, drops)
// all of them at once, since they share one interrupt line. vector is the byte the last PIO
// request put on the data bus, the low byte of the mode 2 table address.
enum SignalBit : uint8_t {
    SignalInterrupt = 0x01,
    SignalReset = 0x02,
    SignalQuit = 0x04,
    SignalDebugger = 0x08,
};

struct Signals {
    uint8_t pending;
    uint8_t requests;
    uint8_t vector;

    friend bool operator==(const Signals&, const Signals&) = default;
};

inline void requestReset(Signals& s) {
    s.pending = static_cast<uint8_t>((s.pending & ~SignalQuit) | SignalReset);
}

inline void requestQuit(Signals& s) {
    s.pending = static_cast<uint8_t>((s.pending & ~SignalReset) | SignalQuit);
}

inline void setDebuggerOpen(Signals& s, bool open) {
    s.pending =
        static_cast<uint8_t>(open ? s.pending | SignalDebugger : s.pending & ~SignalDebugger);
}

// A device asks for an interrupt through its own request bit.
inline void requestInterrupt(Signals& s, uint8_t source) {
    s.requests |= source;
    s.pending |= SignalInterrupt;
}

// A request that also puts a vector on the data bus.
inline void requestInterrupt(Signals& s, uint8_t source, uint8_t vector) {
    requestInterrupt(s, source);
    s.vector = vector;
}

inline bool interruptPending(const Signals& s) {
    return s.pending & SignalInterrupt;
}

// The requests are taken or dropped; the vector stays on the bus.
inline void clearInterruptRequests(Signals& s) {
    s.requests = 0;
    s.pending = static_cast<uint8_t>(s.pending & ~SignalInterrupt);
}

} // namespace tavelin
