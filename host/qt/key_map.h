#pragma once

#include "host/host_keys.h"

#include <cstdint>

namespace tavelin {

// Host key for a Qt key event: by physical position from the native scan code (the X key code
// under X11 and Wayland, evdev code + 8) when there is one, else from the Qt key code.
HostKey hostKeyFromEvent(uint32_t nativeScanCode, int qtKey, bool keypad);

} // namespace tavelin
