#pragma once

#include "devices/typed_keys.h"
#include "host/headless/headless_host.h"
#include "host/host_keys.h"

#include <cstdint>
#include <string_view>

namespace tavelin::testing {

// Schedules one key, with SHIFT held with it when asked, at atMs; returns the time at which the
// next key may follow. The times are those of typingPresses (devices/typed_keys.h).
uint32_t typeKey(HeadlessHost& host, uint32_t atMs, HostKey key, bool shift = false,
                 TypingTimes times = {});

// Schedules the keys that type text from atMs, one after another ('\n' is CR); returns the time
// after the last one. Throws std::invalid_argument for a character no key of the machine types.
uint32_t typeText(HeadlessHost& host, uint32_t atMs, std::string_view text, TypingTimes times = {});

} // namespace tavelin::testing
