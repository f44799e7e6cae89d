#pragma once

#include "core/run_state.h"

namespace tavelin {

// A device asks for an interrupt. A pending reset or quit is not replaced: the user's F10 or F11
// seen by the same scheduler slice must not be lost to a periodic interrupt.
inline bool raiseInterrupt() {
    if (RunState == RunStateValue::ResetRequested || RunState == RunStateValue::QuitRequested)
        return false;
    RunState = RunStateValue::InterruptRequested;
    return true;
}

} // namespace tavelin
