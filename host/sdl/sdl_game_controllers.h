#pragma once

#include "host/host_key_source.h"
#include "host/sdl/controller_joystick.h"

#include <cstdint>
#include <map>

namespace tavelin {

// Game controllers through SDL2's game controller subsystem, as the machine's joystick (see
// ControllerJoystick). Controllers attached at the start and plugged in later are opened; each
// poll takes SDL's pending events on the calling thread. Without the subsystem it stays inert.
class SdlGameControllers final : public HostKeySource {
public:
    SdlGameControllers();
    ~SdlGameControllers();
    SdlGameControllers(const SdlGameControllers&) = delete;
    SdlGameControllers& operator=(const SdlGameControllers&) = delete;

    void poll(HostKeyState& keys) override;

    bool started() const { return started_; }
    int openCount() const { return static_cast<int>(open_.size()); }

private:
    void opened(int deviceIndex);
    void closed(int32_t instance);

    bool started_ = false;
    std::map<int32_t, void*> open_; // SDL_GameController by joystick instance id
    ControllerJoystick joystick_;
};

} // namespace tavelin
