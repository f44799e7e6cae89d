#pragma once

#include "host/host_key_state.h"

namespace tavelin {

// Host key presses from somewhere besides the window's keyboard, a game controller for one: the
// desktop host polls the source at every event pump, and the source presses and releases keys
// in a key table of their own that the machine reads beside the keyboard's.
class HostKeySource {
public:
    virtual void poll(HostKeyState& keys) = 0;

protected:
    ~HostKeySource() = default;
};

} // namespace tavelin
