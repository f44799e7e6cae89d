#pragma once

#include "cpu/z80_state.h"
#include "machine/machine.h"
#include "machine/machine_bus.h"
#include "machine/scheduler.h"
#include "tests/support/test_machine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace tavelin {

// The registers a case sets before it runs and expects afterwards.
struct Registers {
    uint8_t a = 0;
    uint8_t f = 0;
    uint16_t bc = 0;
    uint16_t de = 0;
    uint16_t hl = 0;
    uint16_t ix = 0;
    uint16_t iy = 0;
    uint16_t sp = 0xC000;
    uint16_t pc = 0x8000;
};

using MemoryBytes = std::vector<std::pair<uint16_t, uint8_t>>;

// A processor on the program-start machine (all pages Ram on MainRam), on a headless host
// with the virtual clock.
class CpuTest : public ::testing::Test {
protected:
    // The program-start state again, on the same host.
    void powerOn() {
        machinePowerOn(m);
        schedulerStart(bus());
    }

    MachineBus bus() { return t.bus(); }
    bool cpuStep() { return machineStep(bus()); }

    void load(uint16_t address, const std::vector<uint8_t>& bytes) {
        for (uint8_t byte : bytes) memory.MainRam[address++] = byte;
    }
    void poke(const MemoryBytes& bytes) {
        for (auto [address, value] : bytes) memory.MainRam[address] = value;
    }

    void setRegisters(const Registers& r) {
        cpu.A = r.a;
        cpu.F = r.f;
        cpu.BC = r.bc;
        cpu.DE = r.de;
        cpu.HL = r.hl;
        cpu.IX = r.ix;
        cpu.IY = r.iy;
        cpu.SP = r.sp;
        cpu.PC = r.pc;
    }

    void expectRegisters(const Registers& r) {
        EXPECT_EQ(cpu.A, r.a);
        EXPECT_EQ(cpu.F, r.f) << std::hex << "F 0x" << int(cpu.F) << ", expected 0x" << int(r.f);
        EXPECT_EQ(cpu.BC, r.bc);
        EXPECT_EQ(cpu.DE, r.de);
        EXPECT_EQ(cpu.HL, r.hl);
        EXPECT_EQ(cpu.IX, r.ix);
        EXPECT_EQ(cpu.IY, r.iy);
        EXPECT_EQ(cpu.SP, r.sp);
        EXPECT_EQ(cpu.PC, r.pc);
    }

    // Emulated time so far, including the slices the scheduler has already closed.
    uint64_t now() { return uint64_t{m.scheduler.tStateClock} + cpu.sliceTStates; }

    // Runs passes of the loop; returns the T-states they took.
    uint64_t step(int passes) {
        uint64_t start = now();
        for (int i = 0; i < passes; ++i) cpuStep();
        return now() - start;
    }

    testing::TestMachine t;
    Machine& m = *t.machine;
    Z80State& cpu = m.cpu;
    MemoryImages& memory = m.memory;
    HeadlessHost& host = t.host;
};

} // namespace tavelin
