#pragma once

#include <cstdint>

namespace tavelin {

// The code through which every part of the machine steers the processor loop. Writers simply
// store their value; the loop looks at it after each instruction, so the last write wins.
enum class RunStateValue : int {
    Running = 0,
    DebuggerOpen = 1,
    ResetRequested = 2,
    QuitRequested = 3,
    InterruptRequested = 5,
};

inline RunStateValue RunState = RunStateValue::Running;

// The byte a device stores with its request: the low byte of the interrupt mode 2 table address.
inline uint8_t InterruptVector = 0;

} // namespace tavelin
