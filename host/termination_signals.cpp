#include "host/termination_signals.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <initializer_list>

#include <sys/eventfd.h>
#include <unistd.h>

namespace tavelin {

namespace {

// What the handler shares with the program, the one state a signal handler cannot do without:
// the first signal caught, and the handler's way to wake an event loop. Writing to an eventfd
// is async-signal-safe, and the loop waits on the descriptor as on any other; it is set once,
// before the handler is installed.
struct CaughtSignals {
    volatile std::sig_atomic_t first = 0;
    int wakeDescriptor = -1;
};
CaughtSignals caught;

void noteSignal(int signal) {
    int savedErrno = errno;
    if (caught.first == 0) caught.first = signal;
    std::uint64_t one = 1;
    // Non-blocking: a counter that cannot take more is readable already, so a failed write
    // loses nothing.
    [[maybe_unused]] ssize_t written = ::write(caught.wakeDescriptor, &one, sizeof one);
    errno = savedErrno;
}

} // namespace

void catchTerminationSignals() {
    if (caught.wakeDescriptor < 0) caught.wakeDescriptor = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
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
    return caught.first;
}

int terminationSignalDescriptor() {
    return caught.wakeDescriptor;
}

} // namespace tavelin
