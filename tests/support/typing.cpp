#include "tests/support/typing.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavelin::testing {

uint32_t typeKey(HeadlessHost& host, uint32_t atMs, HostKey key, bool shift, TypingTimes times) {
    std::vector<KeyPress> presses;
    uint32_t next = typingPresses({key, shift}, atMs, presses, times);
    for (const KeyPress& press : presses) host.pressKey(press.atMs, press.key, press.holdMs);
    return next;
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
