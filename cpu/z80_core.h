#pragma once

#include "cpu/signals.h"
#include "cpu/z80_bus.h"
#include "cpu/z80_state.h"

#include <cstdint>

namespace tavelin {

// The processor at work on its bus: what the instruction code runs on.
//
// The program counter, the slice's T-state count and the refresh counter, which every
// instruction changes, and the registers that most instructions use, A, F, BC, DE, HL and SP,
// are held here apart from the register file, so that the slice loop keeps them in host registers:
// the register file lies in the machine's record beside emulated memory, and the compiler would
// reload them from it after every store into emulated memory.
// publish() writes them back into the register file before anything outside the processor can
// look at it (ports, the scheduler, the signals, the end of a pass), and load() takes them up
// again where that may have changed them. A memory access that goes to a device stores the
// T-state count first (beforeDevice), so that the device sees the count including the whole
// instruction.
//
// The slice loop's test after each instruction is whether the T-state count has gone past
// limit: SliceThreshold while only instructions and plain memory have run, 0 once anything
// outside the processor has run, which may have raised a signal, so that the loop looks at the
// signals before the next instruction. The count is kept as what is left up to the limit, so
// that each instruction's cost and the test are one subtraction and its sign.
template <Z80Bus Bus> struct Z80Core {
    explicit Z80Core(Bus bus) : bus(bus), z(this->bus.z80()) { load(); }

    Bus bus;
    Z80State& z;
    uint16_t pc;
    uint16_t sp;
    uint16_t bc;
    uint16_t de;
    uint16_t hl;
    uint8_t a;
    uint8_t f;
    uint32_t refresh;
    TStates limit = SliceThreshold;
    int32_t left; // limit less the slice's T-states

    void load() {
        pc = z.PC;
        sp = z.SP;
        bc = z.BC;
        de = z.DE;
        hl = z.HL;
        a = z.A;
        f = z.F;
        left = static_cast<int32_t>(limit - z.sliceTStates);
        refresh = z.RefreshCounter;
    }

    void publish() {
        z.PC = pc;
        z.SP = sp;
        z.BC = bc;
        z.DE = de;
        z.HL = hl;
        z.A = a;
        z.F = f;
        z.sliceTStates = t();
        z.RefreshCounter = refresh;
    }

    uint16_t af() const { return static_cast<uint16_t>(a << 8 | f); }
    void setAf(uint16_t value) {
        a = static_cast<uint8_t>(value >> 8);
        f = static_cast<uint8_t>(value);
    }

    uint8_t b() const { return static_cast<uint8_t>(bc >> 8); }
    uint8_t c() const { return static_cast<uint8_t>(bc); }

    // The slice's T-states.
    TStates t() const { return limit - static_cast<TStates>(left); }
    void addTStates(TStates n) { left -= static_cast<int32_t>(n); }
    bool pastLimit() const { return left < 0; }
    void setLimit(TStates newLimit) {
        left += static_cast<int32_t>(newLimit - limit);
        limit = newLimit;
    }

    void countFetch() { ++refresh; }

    // Register R as a program sees it.
    uint8_t registerR() const { return tavelin::registerR(z.RLatch, refresh); }

    // The bus calls this before it hands a memory access to a device.
    void beforeDevice() {
        z.sliceTStates = t();
        setLimit(0);
    }

    uint8_t read(uint16_t address) { return bus.read(address, *this); }
    void write(uint16_t address, uint8_t value) { bus.write(address, value, *this); }
    uint16_t read16(uint16_t address) { return bus.read16(address, *this); }
    void write16(uint16_t address, uint16_t value) { bus.write16(address, value, *this); }

    // Operand bytes at the program counter, which advances past them.
    uint8_t fetchByte() { return read(pc++); }
    uint16_t fetchWord() {
        uint16_t word = read16(pc);
        pc += 2;
        return word;
    }

    // The ports. The wait T-states count after the access.
    uint8_t in(uint8_t port, uint8_t high) {
        outside();
        uint16_t result = bus.in(port, high);
        addTStates(result >> 8);
        return static_cast<uint8_t>(result);
    }

    void out(uint8_t port, uint8_t high, uint8_t value) {
        outside();
        addTStates(bus.out(port, high, value));
    }

    bool cassetteTrap(int trap) {
        outside();
        return bus.cassetteTrap(trap);
    }

    Signals& signals() { return bus.signals(); }

private:
    void outside() {
        publish();
        setLimit(0);
    }
};

} // namespace tavelin
