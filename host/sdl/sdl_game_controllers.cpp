#include "host/sdl/sdl_game_controllers.h"

#include <SDL.h>
#include <optional>

namespace tavelin {

namespace {

using Control = ControllerJoystick::Control;

std::optional<Control> buttonControl(uint8_t button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Control::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Control::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Control::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Control::Right;
    case SDL_CONTROLLER_BUTTON_A: return Control::Fire;
    default: return std::nullopt;
    }
}

SDL_GameController* controller(void* handle) {
    return static_cast<SDL_GameController*>(handle);
}

} // namespace

SdlGameControllers::SdlGameControllers() {
    // SDL would turn SIGINT and SIGTERM into quit events that nobody reads here. It has no window
    // of its own, so it must not wait for one to have the focus: the machine asks the main
    // window for that.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlGameControllers::~SdlGameControllers() {
    for (auto& [instance, handle] : open_) SDL_GameControllerClose(controller(handle));
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGameControllers::opened(int deviceIndex) {
    SDL_GameController* handle = SDL_GameControllerOpen(deviceIndex);
    if (!handle) return;
    int32_t instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle));
    if (open_.count(instance)) {
        SDL_GameControllerClose(handle); // SDL counts opens; keep one
        return;
    }
    open_[instance] = handle;
}

void SdlGameControllers::closed(int32_t instance) {
    auto found = open_.find(instance);
    if (found == open_.end()) return;
    SDL_GameControllerClose(controller(found->second));
    open_.erase(found);
    joystick_.removed(instance);
}

void SdlGameControllers::poll(HostKeyState& keys) {
    if (!started_) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: opened(event.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: closed(event.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (auto control = buttonControl(event.cbutton.button))
                joystick_.button(event.cbutton.which, *control,
                                 event.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ||
                event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                auto found = open_.find(event.caxis.which);
                if (found == open_.end()) break;
                SDL_GameController* pad = controller(found->second);
                joystick_.stick(event.caxis.which,
                                SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX),
                                SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
            }
            break;
        default: break;
        }
    }
    joystick_.apply(keys);
}

} // namespace tavelin
