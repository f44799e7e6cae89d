#pragma once

namespace tavelin {

struct MachineBus;

// Puts every device and the memory map into its reset state and reloads the ROMs and the
// font; the processor registers are cleared by the caller first. Pending interrupt requests
// are dropped with the devices that raised them.
void machineReset(MachineBus bus);

} // namespace tavelin
