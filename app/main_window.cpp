#include "app/main_window.h"

#include "app/settings.h"
#include "sound/sound_state.h"
#include "video/presentation.h"

namespace tavelin {

void MainWindowEvents::keyDown(HostKey key) {
    if (key == HostKey::F10) requestQuit(machine_.signals);
    if (key == HostKey::F11) requestReset(machine_.signals);
}

void MainWindowEvents::windowClosed() {
    requestQuit(machine_.signals);
}

void MainWindowEvents::timerTick() {
    if (machine_.mode == MachineModeValue::Mz800) videoPresentDirty(machine_.video, host_);
    // The sound line's samples gathered since the last tick go to the mixer.
    bitSoundFlush(machine_.sound.bitSound, machine_.sound.channels);
}

// The machine stands still while the menu is open: its sound stops until the program sets the
// channels again.
void MainWindowEvents::menuOpening() {
    soundSilenceAll(machine_.sound.channels);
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
