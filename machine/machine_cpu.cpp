// The processor's instruction code instantiated on the machine's bus.
#include "cpu/cpu_loop.h"
#include "machine/host_pass.h"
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

namespace {

// Between two slices: the scheduler ends the one just run, and the host has its pass when due.
void betweenSlices(MachineBus bus) {
    schedulerSlice(bus);
    if (bus.m.scheduler.hostPassDue) hostPass(bus);
}

} // namespace

bool machineStep(MachineBus bus) {
    bool goesOn = cpuStep(bus);
    if (bus.m.cpu.sliceTStates > SliceThreshold) betweenSlices(bus);
    return goesOn;
}

bool machineRunSlice(MachineBus bus) {
    if (!cpuRunSlice(bus)) return false;
    betweenSlices(bus);
    return !schedulerRunEnded(bus.m.scheduler);
}

void machineRun(MachineBus bus, uint16_t pc, uint16_t sp) {
    Z80State& z = bus.m.cpu;
    cpuReset(z);
    z.PC = pc;
    z.SP = sp;
    while (machineRunSlice(bus)) {
    }
    if (schedulerRunEnded(bus.m.scheduler)) paceToHostClock(bus);
    if (bus.links.audio)
        bus.links.audio->emulatedTime(static_cast<uint32_t>(bus.m.scheduler.sliceStart));
}

} // namespace tavelin
