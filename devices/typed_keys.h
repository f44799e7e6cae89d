#pragma once

#include "host/host_keys.h"

#include <optional>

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

} // namespace tavelin
