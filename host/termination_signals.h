#pragma once

namespace tavelin {

// SIGINT, SIGTERM and SIGHUP end a program the way closing its window does: the hosts report the
// window closed at their next event pump, and the machine stops and writes its disk images back.
// The same signal a second time ends the program at once.
void catchTerminationSignals();

// The termination signal caught, or 0.
int caughtTerminationSignal();

} // namespace tavelin
