#pragma once

#include "host/host_key_state.h"

#include <array>
#include <cstdint>
#include <map>

namespace tavelin {

// The machine's joystick from game controllers, as the numeric keypad drives it: up is keypad 8,
// down 2, left 4, right 6 and fire 0. The direction pad or the left stick (pushed past half way)
// gives the directions, the A button fires; with several controllers, any one does. The inputs
// arrive as the controllers' events; apply then presses and releases the keypad keys whose state
// changed, and a button pressed and let go between two calls is still pressed once, so that the
// key table's latch shows it to the machine.
class ControllerJoystick {
public:
    enum class Control { Up, Down, Left, Right, Fire };

    // Stick positions from this far out count as pushed (the axes run from -32768 to 32767).
    static constexpr int StickThreshold = 16384;

    void button(int32_t controller, Control control, bool down);
    // The left stick's position; y grows downwards.
    void stick(int32_t controller, int x, int y);
    // The controller is gone: whatever it held is let go.
    void removed(int32_t controller);

    void apply(HostKeyState& keys);

private:
    static constexpr int ControlCount = 5;
    struct Held {
        std::array<bool, ControlCount> buttons{};
        std::array<bool, ControlCount> stick{};
    };

    std::map<int32_t, Held> controllers_;
    std::array<bool, ControlCount> tapped_{};  // pressed since the last apply
    std::array<bool, ControlCount> applied_{}; // down in the key table
};

} // namespace tavelin
