// Game controllers as the machine's joystick: the controllers' inputs become the numeric keypad's
// keys, first as a table of inputs, then through SDL itself with a virtual controller.
#include "host/host_key_state.h"
#include "host/sdl/controller_joystick.h"
#include "host/sdl/sdl_game_controllers.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace tavelin;

namespace {

using Control = ControllerJoystick::Control;

// The five joystick keys as the key table reports them now (a query also clears the latch).
struct Keypad {
    bool up, down, left, right, fire;
    friend bool operator==(const Keypad&, const Keypad&) = default;
};

Keypad query(HostKeyState& keys) {
    return {keys.query(HostKey::Keypad8), keys.query(HostKey::Keypad2),
            keys.query(HostKey::Keypad4), keys.query(HostKey::Keypad6),
            keys.query(HostKey::Keypad0)};
}

std::ostream& operator<<(std::ostream& out, const Keypad& k) {
    return out << "up " << k.up << " down " << k.down << " left " << k.left << " right " << k.right
               << " fire " << k.fire;
}

TEST(ControllerJoystick, DrivesTheKeypadKeysAsTheJoystickReadsThem) {
    struct Case {
        const char* what;
        std::function<void(ControllerJoystick&)> inputs;
        Keypad seen;      // at the first query after apply
        Keypad seenAgain; // after a second apply with no new input
    };
    const Keypad none{};
    const Case cases[] = {
        {"nothing", [](ControllerJoystick&) {}, none, none},
        {"pad up held",
         [](ControllerJoystick& j) { j.button(1, Control::Up, true); },
         {true, false, false, false, false},
         {true, false, false, false, false}},
        {"fire tapped between two polls",
         [](ControllerJoystick& j) {
             j.button(1, Control::Fire, true);
             j.button(1, Control::Fire, false);
         },
         {false, false, false, false, true},
         none},
        {"stick down-right past half way",
         [](ControllerJoystick& j) { j.stick(1, 20000, 30000); },
         {false, true, false, true, false},
         {false, true, false, true, false}},
        {"stick short of half way", [](ControllerJoystick& j) { j.stick(1, -16383, -16000); }, none,
         none},
        {"stick up-left at the threshold",
         [](ControllerJoystick& j) { j.stick(1, -16384, -32768); },
         {true, false, true, false, false},
         {true, false, true, false, false}},
        {"stick flicked out and back",
         [](ControllerJoystick& j) {
             j.stick(1, 32767, 0);
             j.stick(1, 0, 0);
         },
         {false, false, false, true, false},
         none},
        {"the stick let go while the pad holds the same direction",
         [](ControllerJoystick& j) {
             j.button(1, Control::Left, true);
             j.stick(1, -32768, 0);
             j.stick(1, 0, 0);
         },
         {false, false, true, false, false},
         {false, false, true, false, false}},
        {"a second controller adds its own",
         [](ControllerJoystick& j) {
             j.button(1, Control::Up, true);
             j.button(2, Control::Fire, true);
         },
         {true, false, false, false, true},
         {true, false, false, false, true}},
        {"a removed controller lets go; its press before is still seen once",
         [](ControllerJoystick& j) {
             j.button(1, Control::Down, true);
             j.button(2, Control::Right, true);
             j.removed(2);
         },
         {false, true, false, true, false},
         {false, true, false, false, false}},
    };
    for (const Case& c : cases) {
        ControllerJoystick joystick;
        HostKeyState keys;
        c.inputs(joystick);
        joystick.apply(keys);
        EXPECT_EQ(query(keys), c.seen) << c.what;
        joystick.apply(keys);
        EXPECT_EQ(query(keys), c.seenAgain) << c.what;
    }
}

TEST(ControllerJoystick, ReleasesAHeldKeyWhenItsControlIsLetGo) {
    ControllerJoystick joystick;
    HostKeyState keys;
    joystick.button(7, Control::Right, true);
    joystick.apply(keys);
    joystick.button(7, Control::Right, false);
    joystick.apply(keys);
    // Seen once (the press's latch), then up.
    EXPECT_EQ(query(keys), (Keypad{false, false, false, true, false}));
    EXPECT_EQ(query(keys), Keypad{});
    // The keys that the controllers never touched stay as the table had them.
    keys.press(HostKey::Keypad5);
    joystick.apply(keys);
    EXPECT_TRUE(keys.query(HostKey::Keypad5));
}

// A virtual game controller that SDL reports as attached, with every button and axis.
class VirtualController {
public:
    VirtualController() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        desc.name = "test pad";
        deviceIndex_ = SDL_JoystickAttachVirtualEx(&desc);
        if (deviceIndex_ >= 0) joystick_ = SDL_JoystickOpen(deviceIndex_);
    }
    ~VirtualController() { detach(); }

    bool attached() const { return joystick_ != nullptr; }
    void button(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    }
    void axis(SDL_GameControllerAxis axis, int16_t value) {
        SDL_JoystickSetVirtualAxis(joystick_, axis, value);
    }
    void detach() {
        if (!joystick_) return;
        SDL_JoystickID instance = SDL_JoystickInstanceID(joystick_);
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == instance) SDL_JoystickDetachVirtual(i);
    }

private:
    int deviceIndex_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

TEST(SdlGameControllers, AVirtualControllerDrivesTheKeypad) {
    SdlGameControllers controllers;
    ASSERT_TRUE(controllers.started()) << SDL_GetError();
    HostKeyState keys;
    controllers.poll(keys);
    int before = controllers.openCount();

    VirtualController pad;
    ASSERT_TRUE(pad.attached()) << SDL_GetError();
    controllers.poll(keys); // the controller is plugged in
    EXPECT_EQ(controllers.openCount(), before + 1);
    EXPECT_EQ(query(keys), Keypad{});

    pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    controllers.poll(keys);
    EXPECT_EQ(query(keys), (Keypad{true, false, false, false, true}));

    pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
    controllers.poll(keys);
    EXPECT_EQ(query(keys), (Keypad{false, false, true, false, false}));

    pad.detach(); // unplugged while the stick is pushed: the key goes up
    controllers.poll(keys);
    EXPECT_EQ(controllers.openCount(), before);
    EXPECT_EQ(query(keys), Keypad{});
}

} // namespace
