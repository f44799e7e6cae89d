#pragma once

#include "cpu/z80_bus.h"
#include "machine/machine.h"
#include "machine/machine_links.h"
#include "machine/machine_reset.h"
#include "machine/memory_map.h"
#include "machine/ports.h"
#include "machine/scheduler.h"
#include "video/gdg_write.h"

#include <cstdint>
#include <cstring>

namespace tavelin {

// A machine at work: its state and its links. This is the bus the processor runs on; every
// wiring function takes it by value (two references), so that the processor loop keeps it in
// registers.
struct MachineBus {
    Machine& m;
    MachineLinks& links;

    Z80State& z80() { return m.cpu; }
    Signals& signals() { return m.signals; }

    // Every byte goes through the page of its own address. Before an access goes to a device
    // the bus calls hook.beforeDevice(): the processor passes its own, which brings the slice's
    // T-state count in the register file up to date. A Mapped page's addresses that no device
    // answers (E009-EFFF beside the system devices, say) read the window without that.
    template <class Hook> uint8_t read(uint16_t address, Hook&& hook) {
        uint32_t base = m.pages.readBase(address >> 12);
        if (base == PageTable::NoAccess) [[unlikely]] {
            PageTable::MappedRead mapped = m.pages.mappedRead(address >> 12);
            if ((address & 0xFFFu) >= mapped.plainFrom)
                return m.memory.bytes()[mapped.base + address];
            hook.beforeDevice();
            return mappedRead(*this, address);
        }
        return m.memory.bytes()[base + address];
    }

    template <class Hook> void write(uint16_t address, uint8_t value, Hook&& hook) {
        uint32_t base = m.pages.writeBase(address >> 12);
        if (base == PageTable::NoAccess) [[unlikely]] {
            if (m.pages[address >> 12].kind != PageKind::Mapped) return;
            // The video pages, the most written of the Mapped ones, go straight to the GDG, which
            // does not look at the slice's T-states.
            if ((address & 0xC000) == 0x8000) {
                gdgWrite(m.video, address, value);
                return;
            }
            hook.beforeDevice();
            mappedWrite(*this, address, value);
            return;
        }
        m.memory.bytes()[base + address] = value;
    }

    // A word reads its high byte (at address + 1, wrapping at 0xFFFF) before its low byte. Within
    // one plain page the order does not show, and the two bytes are read at once.
    template <class Hook> uint16_t read16(uint16_t address, Hook&& hook) {
        uint32_t base = m.pages.readBase(address >> 12);
        if ((address & 0xFFF) != 0xFFF && base != PageTable::NoAccess) [[likely]] {
            uint16_t word;
            std::memcpy(&word, m.memory.bytes() + (base + address), 2);
            return word;
        }
        uint8_t high = read(static_cast<uint16_t>(address + 1), hook);
        uint8_t low = read(address, hook);
        return static_cast<uint16_t>(high << 8 | low);
    }

    // A word writes its low byte first, then the high byte at address + 1.
    template <class Hook> void write16(uint16_t address, uint16_t value, Hook&& hook) {
        uint32_t base = m.pages.writeBase(address >> 12);
        if ((address & 0xFFF) != 0xFFF && base != PageTable::NoAccess) [[likely]] {
            std::memcpy(m.memory.bytes() + (base + address), &value, 2);
            return;
        }
        write(address, static_cast<uint8_t>(value), hook);
        write(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8), hook);
    }

    // The same for callers outside the processor.
    uint8_t read(uint16_t address) { return read(address, NoDeviceHook{}); }
    void write(uint16_t address, uint8_t value) { write(address, value, NoDeviceHook{}); }
    uint16_t read16(uint16_t address) { return read16(address, NoDeviceHook{}); }
    void write16(uint16_t address, uint16_t value) { write16(address, value, NoDeviceHook{}); }

    uint16_t in(uint8_t port, uint8_t high) { return ioIn(*this, port, high); }
    uint8_t out(uint8_t port, uint8_t high, uint8_t value) {
        return ioOut(*this, port, high, value);
    }

    void endSlice() { schedulerSlice(*this); }
    void reset() { machineReset(*this); }
    bool cassetteTrap(int trap);
};

static_assert(Z80Bus<MachineBus>);

// The processor on the machine. machineStep is the reference step. machineRunSlice runs one
// slice, then ends it in the scheduler and, when one is due, lets the host have its pass
// between the two slices; false after a quit or at the run's end. machineRun clears the
// register file, starts at pc with the stack at sp and runs slices until then.
bool machineStep(MachineBus bus);
bool machineRunSlice(MachineBus bus);
void machineRun(MachineBus bus, uint16_t pc, uint16_t sp);

} // namespace tavelin
