#pragma once

#include "app/font_loader.h"
#include "app/setup.h"
#include "host/host_services.h"
#include "machine/machine.h"
#include "storage/cassette.h"

namespace tavelin {

inline constexpr const char* MainWindowTitle = "Sharp MZ800 (Qrt.)";

// The main window's side of the machine: what the user does in the window becomes the loop
// controls (F10, "E&xit" and closing the window quit, F11 and "&RESET" reset; the later command
// wins), the menu's dialogs and commands, and the repaint timer's ticks.
class MainWindowEvents final : public HostEvents {
public:
    MainWindowEvents(Machine& machine, HostServices& host) : machine_(machine), host_(host) {}

    void keyDown(HostKey key) override;
    void windowClosed() override;
    // The repaint timer's procedure: the debugger window's registers, while it is open; in
    // MZ-800 mode what changed in the picture (in MZ-700 mode text cells are drawn as they are
    // written); then the sound line's samples to the mixer.
    void timerTick() override;
    void menuOpening() override;
    void menuCommand(MenuCommand command) override;
    // A dropped file is what the next tape dialog proposes.
    void fileDropped(std::string_view path) override;
    void debuggerClosed() override;
    // Paints the area anew: the picture, with the area added to what is still to be presented,
    // and the border.
    void windowExposed(Rect area) override;

    bool debuggerWindowOpen() const { return debuggerWindowOpen_; }
    // The cassette's deck, which takes dropped files; without one they are ignored.
    void attachTape(TapeDeck& tape) { tape_ = &tape; }

private:
    void toggleBlackWhite();
    void debuggerOpen();
    void debuggerClose();

    Machine& machine_;
    HostServices& host_;
    bool debuggerWindowOpen_ = false;
    TapeDeck* tape_ = nullptr;
    SetupDialog setup_;
    FontLoader fontLoader_;
};

// Opens the main window and starts the repaint timer at the rate; false when the host cannot
// open a window.
bool createMainWindow(HostServices& host, int refreshRate);
void destroyMainWindow(HostServices& host);

} // namespace tavelin
