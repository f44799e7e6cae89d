#pragma once

#include "host/host_services.h"
#include "machine/machine.h"

namespace tavelin {

inline constexpr const char* MainWindowTitle = "Sharp MZ800 (Qrt.)";

// The main window's side of the machine: what the user does in the window becomes the loop
// controls (F10 and closing the window quit, F11 resets; the later command wins), and the
// repaint timer ticks present the picture.
class MainWindowEvents final : public HostEvents {
public:
    MainWindowEvents(Machine& machine, HostServices& host) : machine_(machine), host_(host) {}

    void keyDown(HostKey key) override;
    void windowClosed() override;
    // The repaint timer's procedure: in MZ-800 mode it presents what changed in the picture (in
    // MZ-700 mode text cells are drawn as they are written), then it hands the sound line's
    // samples to the mixer.
    void timerTick() override;
    void menuOpening() override;

private:
    Machine& machine_;
    HostServices& host_;
};

// Opens the main window and starts the repaint timer at the rate; false when the host cannot
// open a window.
bool createMainWindow(HostServices& host, int refreshRate);
void destroyMainWindow(HostServices& host);

} // namespace tavelin
