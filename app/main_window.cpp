#include "app/main_window.h"

#include "app/settings.h"

namespace tavelin {

void MainWindowEvents::keyDown(HostKey key) {
    if (key == HostKey::F10) requestQuit(signals_);
    if (key == HostKey::F11) requestReset(signals_);
}

void MainWindowEvents::windowClosed() {
    requestQuit(signals_);
}

void MainWindowEvents::timerTick() {
    // The sound line's samples gathered since the last tick go to the mixer.
    bitSoundFlush(sound_.bitSound, sound_.channels);
}

// The machine stands still while the menu is open: its sound stops until the program sets the
// channels again.
void MainWindowEvents::menuOpening() {
    soundSilenceAll(sound_.channels);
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
