#include "app/main_window.h"

#include "app/dialog_data.h"
#include "app/settings.h"
#include "machine/video_wiring.h"
#include "sound/sound_state.h"
#include "video/palette.h"
#include "video/presentation.h"

namespace tavelin {

void MainWindowEvents::keyDown(HostKey key) {
    if (key == HostKey::F10) requestQuit(machine_.signals);
    if (key == HostKey::F11) requestReset(machine_.signals);
}

// The debugger window goes with the main window.
void MainWindowEvents::windowClosed() {
    requestQuit(machine_.signals);
    debuggerWindowOpen_ = false;
}

void MainWindowEvents::timerTick() {
    if (debuggerWindowOpen_) host_.showRegisters(registerSnapshot(machine_.cpu));
    if (machine_.mode == MachineModeValue::Mz800) videoPresentDirty(machine_.video, host_);
    // The sound line's samples gathered since the last tick go to the mixer.
    bitSoundFlush(machine_.sound.bitSound, machine_.sound.channels);
}

// The machine stands still while the menu is open: its sound stops until the program sets the
// channels again.
void MainWindowEvents::menuOpening() {
    soundSilenceAll(machine_.sound.channels);
}

void MainWindowEvents::fileDropped(std::string_view path) {
    if (tape_) tape_->droppedFileName = path;
}

void MainWindowEvents::menuCommand(MenuCommand command) {
    switch (command) {
    case MenuCommand::Exit: requestQuit(machine_.signals); break;
    case MenuCommand::Reset: requestReset(machine_.signals); break;
    case MenuCommand::Status: host_.statusDialog(statusSnapshot(machine_)); break;
    case MenuCommand::ColorBlackWhite: toggleBlackWhite(); break;
    case MenuCommand::Setup: setup_.run(machine_, host_); break;
    case MenuCommand::Debugger:
        if (debuggerWindowOpen_)
            debuggerClose();
        else
            debuggerOpen();
        break;
    case MenuCommand::LoadFont:
        fontLoader_.load(machine_.memory.CgRam, host_);
        windowExposed({0, 0, WindowWidth, WindowHeight});
        break;
    case MenuCommand::About: host_.aboutDialog(); break;
    }
}

// The item is checked while the colours are shown.
void MainWindowEvents::toggleBlackWhite() {
    videoToggleBlackWhite(machine_.video, videoContext(machine_, host_));
    host_.setMenuChecked(MenuCommand::ColorBlackWhite, !machine_.video.blackWhite);
    windowExposed({0, 0, WindowWidth, WindowHeight});
}

// While the window is open, HALT does not wait.
void MainWindowEvents::debuggerOpen() {
    host_.openDebuggerWindow();
    host_.beep();
    setDebuggerOpen(machine_.signals, true);
    debuggerWindowOpen_ = true;
}

// As the window's OK button closes it.
void MainWindowEvents::debuggerClose() {
    host_.beep();
    host_.closeDebuggerWindow();
    debuggerClosed();
}

void MainWindowEvents::debuggerClosed() {
    setDebuggerOpen(machine_.signals, false);
    debuggerWindowOpen_ = false;
}

void MainWindowEvents::windowExposed(Rect area) {
    videoDirtyRect(machine_.video).add(area.left, area.top, area.right, area.bottom);
    videoRedrawAll(machine_.video, videoContext(machine_, host_));
    videoDrawBorder(machine_.video, host_);
}

bool createMainWindow(HostServices& host, int refreshRate) {
    if (!host.openMainWindow(MainWindowTitle)) return false;
    host.startTimer(repaintPeriodMs(refreshRate));
    return true;
}

void destroyMainWindow(HostServices& host) {
    host.stopTimer();
    host.closeMainWindow();
}

} // namespace tavelin
