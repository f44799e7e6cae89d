#pragma once

namespace tavelin {

// SIGINT, SIGTERM and SIGHUP end a program the way closing its window does: the hosts report the
// window closed at their next event pump, and the machine stops and writes its disk images back.
// A signal after the first is noted the same way and changes nothing: none ends the program
// before the write-back.
void catchTerminationSignals();

// The first termination signal caught, or 0.
int caughtTerminationSignal();

// A descriptor that turns readable when a termination signal is caught, for a host that waits
// in an event loop of its own (a modal dialog's) instead of pumping: -1 until the signals are
// caught. The host reads it empty again; it never blocks.
int terminationSignalDescriptor();

} // namespace tavelin
