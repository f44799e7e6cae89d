#pragma once

#include "host/host_keys.h"

#include <array>
#include <cstddef>

namespace tavelin {

// The host keys as the machine's keyboard matrix sees them: each key is down at this moment or
// not, and a press is latched until the key is next queried, so that a key pressed and released
// between two scans of the matrix is still seen once.
class HostKeyState {
public:
    void press(HostKey key) {
        down_[index(key)] = true;
        latched_[index(key)] = true;
    }
    void release(HostKey key) { down_[index(key)] = false; }
    // Every key up, as when the window loses the focus; latched presses stay.
    void releaseAll() { down_.fill(false); }

    // Down now, or pressed since the previous query of the same key.
    bool query(HostKey key) {
        bool pressed = down_[index(key)] || latched_[index(key)];
        latched_[index(key)] = false;
        return pressed;
    }

private:
    static size_t index(HostKey key) { return static_cast<size_t>(key); }

    std::array<bool, HostKeyCount> down_{};
    std::array<bool, HostKeyCount> latched_{};
};

} // namespace tavelin
