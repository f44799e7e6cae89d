#pragma once

#include "devices/typed_keys.h"
#include "host/headless/headless_host.h"

#include <cstdint>
#include <vector>

namespace tavelin {

// Keys that the batch runner presses at emulated times, through the key matrix as a user's
// fingers would:
//   --type TEXT        types TEXT, a key after another, with SHIFT where a character needs it;
//                      "\n" is Enter and "\\" a backslash. The first --type starts at 1500 ms,
//                      each further one where the one before ended.
//   --type-at MS       the next --type starts at MS instead (not inside the typing before it).
//   --key NAME[@MS][+HOLD]
//                      one host key, by name (case does not matter), held for HOLD ms (60 by
//                      default): pressed at MS, or without @MS next in the typing. "Shift-NAME"
//                      holds SHIFT with it.
struct KeyboardInput {
    static constexpr uint32_t FirstTypingMs = 1500;

    std::vector<KeyPress> presses;
    uint32_t typingAtMs = FirstTypingMs; // where the next typed key goes
    uint32_t typingEndMs = 0;            // the end of the typing so far
};

extern const char* const KeyboardUsage;

// Takes argv[i] and its argument when it is one of the keyboard options: the number of arguments
// used, 0 when it is another option, -1 after printing why it is wrong.
int parseKeyboardOption(int argc, char** argv, int i, KeyboardInput& input);

// The time at which the last key is released; 0 without keys.
uint32_t keyboardInputEndMs(const KeyboardInput& input);

void scheduleKeyboardInput(HeadlessHost& host, const KeyboardInput& input);

} // namespace tavelin
