#include "tests/support/typing.h"

#include "devices/typed_keys.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace tavelin::testing {

uint32_t typeKey(HeadlessHost& host, uint32_t atMs, HostKey key, bool shift, TypingTimes times) {
    if (shift) {
        host.pressKey(atMs, HostKey::LeftShift, times.holdMs + 2 * times.shiftLeadMs);
        atMs += times.shiftLeadMs;
    }
    host.pressKey(atMs, key, times.holdMs);
    return atMs + times.holdMs + (shift ? times.shiftLeadMs : 0) + times.releaseMs;
}

uint32_t typeText(HeadlessHost& host, uint32_t atMs, std::string_view text, TypingTimes times) {
    for (char c : text) {
        std::optional<TypedKey> typed = typedKey(c);
        if (!typed) throw std::invalid_argument("no key types '" + std::string(1, c) + "'");
        atMs = typeKey(host, atMs, typed->key, typed->shift, times);
    }
    return atMs;
}

} // namespace tavelin::testing
