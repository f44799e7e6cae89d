// The processor's instruction code instantiated on the machine's bus.
#include "cpu/cpu_loop.h"
#include "machine/machine_bus.h"
#include "storage/cassette.h"

namespace tavelin {

// ED FA-FD: the monitor's tape routines, patched into traps.
bool MachineBus::cassetteTrap(int trap) {
    switch (trap) {
    case 0: return cmtReadHeader(m.memory.MainRam, links.host);
    case 1: return cmtReadData(m.memory.MainRam, links.host);
    case 2: return cmtWriteHeader(m.memory.MainRam, links.host);
    default: return cmtWriteData(m.memory.MainRam, links.host);
    }
}

bool machineStep(MachineBus bus) {
    return cpuStep(bus);
}

bool machineRunSlice(MachineBus bus) {
    return cpuRunSlice(bus);
}

void machineRun(MachineBus bus, uint16_t pc, uint16_t sp) {
    cpuRun(bus, pc, sp);
}

} // namespace tavelin
