#pragma once

#include "host/host_keys.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tavelin {

// A character as a user types it on the machine's keyboard: the host key at the position of
// the machine's key, and SHIFT with it or not. Letters type upper case; SHIFT gives lower case.
struct TypedKey {
    HostKey key;
    bool shift;

    friend bool operator==(const TypedKey&, const TypedKey&) = default;
};

// The key for c, through the host key positions of the key matrix; '\n' is CR. Nothing for a
// character that no key of the machine types.
std::optional<TypedKey> typedKey(char c);

// How long a typed key is held and how long the keyboard then rests. The host hands key events
// to the machine at its event pumps, every 19 emulated milliseconds, and a monitor polls its
// keyboard every few milliseconds: a key must stay down over a pump and up over the next one.
// SHIFT goes down a pump before the key and up a pump after it, as a typist's does, so that no
// scan of the matrix can find the key without it.
struct TypingTimes {
    uint32_t holdMs = 60;
    uint32_t releaseMs = 60;
    uint32_t shiftLeadMs = 20;
};

// A host key held down from atMs for holdMs.
struct KeyPress {
    uint32_t atMs;
    HostKey key;
    uint32_t holdMs;

    friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// Appends the presses that type key at atMs, SHIFT with it when it needs it; returns the time at
// which the next key may follow.
uint32_t typingPresses(TypedKey key, uint32_t atMs, std::vector<KeyPress>& presses,
                       TypingTimes times = {});

} // namespace tavelin
