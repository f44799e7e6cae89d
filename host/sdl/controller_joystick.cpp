#include "host/sdl/controller_joystick.h"

namespace tavelin {

namespace {

constexpr HostKey KeypadKeys[] = {HostKey::Keypad8, HostKey::Keypad2, HostKey::Keypad4,
                                  HostKey::Keypad6, HostKey::Keypad0};

size_t index(ControllerJoystick::Control control) {
    return static_cast<size_t>(control);
}

} // namespace

void ControllerJoystick::button(int32_t controller, Control control, bool down) {
    controllers_[controller].buttons[index(control)] = down;
    if (down) tapped_[index(control)] = true;
}

void ControllerJoystick::stick(int32_t controller, int x, int y) {
    auto& held = controllers_[controller].stick;
    auto set = [&](Control control, bool pushed) {
        if (pushed && !held[index(control)]) tapped_[index(control)] = true;
        held[index(control)] = pushed;
    };
    set(Control::Up, y <= -StickThreshold);
    set(Control::Down, y >= StickThreshold);
    set(Control::Left, x <= -StickThreshold);
    set(Control::Right, x >= StickThreshold);
}

void ControllerJoystick::removed(int32_t controller) {
    controllers_.erase(controller);
}

void ControllerJoystick::apply(HostKeyState& keys) {
    for (size_t i = 0; i < ControlCount; ++i) {
        bool down = false;
        for (const auto& [id, held] : controllers_) down = down || held.buttons[i] || held.stick[i];
        if ((down || tapped_[i]) && !applied_[i]) keys.press(KeypadKeys[i]);
        if (!down && (applied_[i] || tapped_[i])) keys.release(KeypadKeys[i]);
        applied_[i] = down;
        tapped_[i] = false;
    }
}

} // namespace tavelin
