#include "host/termination_signals.h"

#include <csignal>
#include <initializer_list>

namespace tavelin {

namespace {

volatile std::sig_atomic_t caughtSignal = 0;

void noteSignal(int signal) {
    caughtSignal = signal;
}

} // namespace

void catchTerminationSignals() {
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted waits resume, and the next signal of the kind has its default effect.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int caughtTerminationSignal() {
    return caughtSignal;
}

} // namespace tavelin
