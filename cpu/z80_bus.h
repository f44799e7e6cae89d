#pragma once

#include "cpu/signals.h"
#include "cpu/z80_state.h"

#include <concepts>
#include <cstdint>

namespace tavelin {

// What the processor passes with each memory access: the bus calls beforeDevice() before it
// hands the access to a device rather than plain memory. This one does nothing, for callers
// whose register file is up to date.
struct NoDeviceHook {
    void beforeDevice() {}
};

// What the processor runs on. The instruction code is a template over its bus, so that the
// machine's memory and port accesses inline into the loop while the processor itself knows
// nothing of the machine.
//   z80()               the register file
//   read, write         memory bytes; read16 reads the high byte first, write16 the low byte
//                       first; each with the caller's hook
//   in, out             ports: in returns the data byte in the low byte and the wait T-states
//                       in the high byte, out returns the wait T-states
//   signals()           the loop controls and interrupt requests
//   endSlice()          the scheduler: device time moves on by the slice, and the next starts
//   reset()             the machine's reset, after the processor has cleared its registers
//   cassetteTrap(n)     ED FA + n: a tape transfer; true on success
template <class Bus>
concept Z80Bus = requires(Bus& bus, uint16_t address, uint8_t byte, uint16_t word,
                          NoDeviceHook& hook) {
    { bus.z80() } -> std::same_as<Z80State&>;
    { bus.read(address, hook) } -> std::same_as<uint8_t>;
    bus.write(address, byte, hook);
    { bus.read16(address, hook) } -> std::same_as<uint16_t>;
    bus.write16(address, word, hook);
    { bus.in(byte, byte) } -> std::same_as<uint16_t>;
    { bus.out(byte, byte, byte) } -> std::same_as<uint8_t>;
    { bus.signals() } -> std::same_as<Signals&>;
    bus.endSlice();
    bus.reset();
    { bus.cassetteTrap(0) } -> std::same_as<bool>;
};

} // namespace tavelin
