#include "bus/machine_reset.h"

#include "bus/ports.h"

namespace tavelin {

void machineReset() {
    ioOut(0xCE, 0, 8);
    ioOut(0xE4, 0, 0);
}

} // namespace tavelin
