/*
 * Opens and closes the host window and turns function keys into RunState requests. The scheduler
 * calls pumpEvents on its millisecond ticks, so keys are noticed only while slices are running.
 */
#include "core/main_window.h"

#include "core/run_state.h"
#include "core/settings.h"
#include "host/host_services.h"

namespace tavelin {

namespace {

void onHostKeyDown(HostKey key) {
    // The handler only records the request; no reset or shutdown runs inside the host's callback.
    if (key == HostKey::F10) RunState = RunStateValue::QuitRequested;
    if (key == HostKey::F11) RunState = RunStateValue::ResetRequested;
}

} // namespace

bool createMainWindow() {
    if (!Host->openMainWindow(MainWindowTitle)) return false;
    // Reached only with an open window, so a failed start leaves no timer to stop.
    Host->startTimer(repaintPeriodMs(), timerTick);
    return true;
}

void destroyMainWindow() {
    Host->stopTimer();
    Host->closeMainWindow();
}

void pumpEvents() {
    Host->pumpEvents(onHostKeyDown);
}

void timerTick() {}

} // namespace tavelin
