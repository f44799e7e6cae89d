#pragma once

#include "cpu/signals.h"
#include "host/host_services.h"
#include "sound/sound_state.h"

namespace tavelin {

inline constexpr const char* MainWindowTitle = "Sharp MZ800 (Qrt.)";

// The main window's side of the machine: what the user does in the window becomes the loop
// controls (F10 and closing the window quit, F11 resets; the later command wins), and the
// repaint timer ticks.
class MainWindowEvents final : public HostEvents {
public:
    MainWindowEvents(Signals& signals, SoundState& sound) : signals_(signals), sound_(sound) {}

    void keyDown(HostKey key) override;
    void windowClosed() override;
    // The repaint timer's procedure; the picture is presented from here once it exists.
    void timerTick() override;
    void menuOpening() override;

private:
    Signals& signals_;
    SoundState& sound_;
};

// Opens the main window and starts the repaint timer at the rate; false when the host cannot
// open a window.
bool createMainWindow(HostServices& host, int refreshRate);
void destroyMainWindow(HostServices& host);

} // namespace tavelin
