#pragma once

namespace tavelin {

// Puts every device and the memory map into its start state; the processor registers are
// cleared by the caller first.
void machineReset();

} // namespace tavelin
