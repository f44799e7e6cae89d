// The processor's instruction code instantiated on the machine's bus.
#include "cpu/cpu_loop.h"
#include "machine/machine_bus.h"
#include "storage/cassette.h"

namespace tavelin {

namespace {

// The data block's size and address, read from the tape header through the memory map.
TapeBlock tapeBlock(MachineBus bus) {
    auto word = [&bus](uint16_t address) {
        return static_cast<uint16_t>(bus.read(address) |
                                     bus.read(static_cast<uint16_t>(address + 1)) << 8);
    };
    return {word(TapeBlockSizeAddress), word(TapeBlockAddressAddress)};
}

} // namespace

// ED FA-FD: the monitor's tape routines, patched into traps. The blocks go straight into and
// out of the main RAM, whatever the memory map shows.
bool MachineBus::cassetteTrap(int trap) {
    switch (trap) {
    case 0: return cmtReadHeader(m.memory.MainRam, links.tape, links.host);
    case 1: return cmtReadData(m.memory.MainRam, tapeBlock(*this), links.tape, links.host);
    case 2: return cmtWriteHeader(m.memory.MainRam, links.tape, links.host);
    default: return cmtWriteData(m.memory.MainRam, tapeBlock(*this), links.tape, links.host);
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
