#pragma once

#include "host/headless/headless_host.h"
#include "host/host_keys.h"

#include <cstdint>
#include <string_view>

namespace tavelin::testing {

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

// Schedules one key, with SHIFT held with it when asked, at atMs; returns the time at which the
// next key may follow.
uint32_t typeKey(HeadlessHost& host, uint32_t atMs, HostKey key, bool shift = false,
                 TypingTimes times = {});

// Schedules the keys that type text from atMs, one after another ('\n' is CR); returns the time
// after the last one. Throws std::invalid_argument for a character no key of the machine types.
uint32_t typeText(HeadlessHost& host, uint32_t atMs, std::string_view text, TypingTimes times = {});

} // namespace tavelin::testing
