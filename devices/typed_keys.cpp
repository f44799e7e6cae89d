#include "devices/typed_keys.h"

namespace tavelin {

namespace {

using K = HostKey;

struct Typed {
    char c;
    TypedKey key;
};

// The machine's characters beside letters and digits, by the host key that sits where the
// machine's key is in the matrix (see keyboard_matrix.cpp).
// clang-format off
constexpr Typed Punctuation[] = {
    {'\n', {K::Enter, false}}, {' ', {K::Space, false}},
    {'!', {K::Digit1, true}}, {'"', {K::Digit2, true}}, {'#', {K::Digit3, true}},
    {'$', {K::Digit4, true}}, {'%', {K::Digit5, true}}, {'&', {K::Digit6, true}},
    {'\'', {K::Digit7, true}}, {'(', {K::Digit8, true}}, {')', {K::Digit9, true}},
    {'-', {K::Minus, false}}, {'=', {K::Minus, true}},
    {';', {K::Semicolon, false}}, {'+', {K::Semicolon, true}},
    {':', {K::Quote, false}}, {'*', {K::Quote, true}},
    {',', {K::Comma, false}}, {'<', {K::Comma, true}},
    {'.', {K::Period, false}}, {'>', {K::Period, true}},
    {'/', {K::Slash, false}}, {'?', {K::F9, false}},
    {'@', {K::LeftBracket, false}},
    {'[', {K::RightBracket, false}}, {'{', {K::RightBracket, true}},
    {']', {K::F8, false}}, {'}', {K::F8, true}},
    {'\\', {K::F6, false}}, {'^', {K::Equals, false}},
};
// clang-format on

} // namespace

std::optional<TypedKey> typedKey(char c) {
    if (c >= 'A' && c <= 'Z')
        return TypedKey{static_cast<K>(static_cast<int>(K::A) + (c - 'A')), false};
    if (c >= 'a' && c <= 'z')
        return TypedKey{static_cast<K>(static_cast<int>(K::A) + (c - 'a')), true};
    if (c >= '0' && c <= '9')
        return TypedKey{static_cast<K>(static_cast<int>(K::Digit0) + (c - '0')), false};
    for (const Typed& typed : Punctuation)
        if (typed.c == c) return typed.key;
    return std::nullopt;
}

uint32_t typingPresses(TypedKey key, uint32_t atMs, std::vector<KeyPress>& presses,
                       TypingTimes times) {
    if (key.shift) {
        presses.push_back({atMs, HostKey::LeftShift, times.holdMs + 2 * times.shiftLeadMs});
        atMs += times.shiftLeadMs;
    }
    presses.push_back({atMs, key.key, times.holdMs});
    return atMs + times.holdMs + (key.shift ? times.shiftLeadMs : 0) + times.releaseMs;
}

} // namespace tavelin
