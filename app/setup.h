#pragma once

#include "host/host_services.h"
#include "host/setup_choice.h"
#include "machine/machine.h"

namespace tavelin {

// The Setup dialog's side of the machine: the RAM disk size and the three settings "MZ700
// mode", "MZ700 switch" and "CMT patch". The settings last for the run; the mode and the
// cassette traps take effect at the next reset, the switch at once.
class SetupDialog {
public:
    // Opens the dialog and applies what the user chose at "&OK".
    void run(Machine& m, HostServices& host);

    // What the dialog shows: the size entry of the RAM disk's bank count (for a count that no
    // entry has, the entry shown at the last opening, the first at the first) and the settings.
    SetupChoice shown(const Machine& m);

    // "&OK": a new size entry sets the bank count and mask, beeps and resizes the RAM disk,
    // keeping its contents up to the smaller size (an edit text that names no size changes no
    // count, but the beep and the resize come all the same); then the settings; then a beep.
    static void apply(Machine& m, HostServices& host, const SetupChoice& shown,
                      const SetupChoice& chosen);

private:
    int lastEntry_ = 0;
};

} // namespace tavelin
