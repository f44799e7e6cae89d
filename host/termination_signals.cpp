#include "host/termination_signals.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <initializer_list>

#include <sys/eventfd.h>
#include <unistd.h>

namespace tavelin {

namespace {

volatile std::sig_atomic_t caughtSignal = 0;
// The handler's way to wake an event loop: writing to an eventfd is async-signal-safe, and the
// loop waits on the descriptor as on any other. Set once, before the handler is installed.
int wakeDescriptor = -1;

void noteSignal(int signal) {
    int savedErrno = errno;
    if (caughtSignal == 0) caughtSignal = signal;
    std::uint64_t one = 1;
    // Non-blocking: a counter that cannot take more is readable already, so a failed write
    // loses nothing.
    [[maybe_unused]] ssize_t written = ::write(wakeDescriptor, &one, sizeof one);
    errno = savedErrno;
}

} // namespace

void catchTerminationSignals() {
    if (wakeDescriptor < 0) wakeDescriptor = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    const auto terminationSignals = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction action {};
    action.sa_handler = noteSignal;
    // One handler at a time, so that the first signal is the one kept.
    sigemptyset(&action.sa_mask);
    for (int signal : terminationSignals) sigaddset(&action.sa_mask, signal);
    // Interrupted waits resume. The handler stays for every further signal of the kind.
    action.sa_flags = SA_RESTART;
    for (int signal : terminationSignals) sigaction(signal, &action, nullptr);
}

int caughtTerminationSignal() {
    return caughtSignal;
}

int terminationSignalDescriptor() {
    return wakeDescriptor;
}

} // namespace tavelin
