#include "app/main_window.h"

#include "app/settings.h"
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
