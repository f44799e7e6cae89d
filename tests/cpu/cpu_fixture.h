#pragma once

#include "bus/page_table.h"
#include "bus/scheduler.h"
#include "core/machine.h"
#include "core/run_state.h"
#include "cpu/cpu_run.h"
#include "cpu/z80_state.h"
#include "host/headless/headless_host.h"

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
    void SetUp() override { powerOn(); }
    void TearDown() override { Host = nullptr; }

    void powerOn() {
        machinePowerOn();
        Host = &host;
        schedulerStart();
    }

    static void load(uint16_t address, const std::vector<uint8_t>& bytes) {
        for (uint8_t byte : bytes) Memory.MainRam[address++] = byte;
    }
    static void poke(const MemoryBytes& bytes) {
        for (auto [address, value] : bytes) Memory.MainRam[address] = value;
    }

    static void setRegisters(const Registers& r) {
        Z80.A = r.a;
        Z80.F = r.f;
        Z80.BC = r.bc;
        Z80.DE = r.de;
        Z80.HL = r.hl;
        Z80.IX = r.ix;
        Z80.IY = r.iy;
        Z80.SP = r.sp;
        Z80.PC = r.pc;
    }

    static void expectRegisters(const Registers& r) {
        EXPECT_EQ(Z80.A, r.a);
        EXPECT_EQ(Z80.F, r.f) << std::hex << "F 0x" << int(Z80.F) << ", expected 0x" << int(r.f);
        EXPECT_EQ(Z80.BC, r.bc);
        EXPECT_EQ(Z80.DE, r.de);
        EXPECT_EQ(Z80.HL, r.hl);
        EXPECT_EQ(Z80.IX, r.ix);
        EXPECT_EQ(Z80.IY, r.iy);
        EXPECT_EQ(Z80.SP, r.sp);
        EXPECT_EQ(Z80.PC, r.pc);
    }

    // Emulated time so far, including the slices the scheduler has already closed.
    static uint64_t now() { return uint64_t{TStateClock} + SliceTStates; }

    // Runs passes of the loop; returns the T-states they took.
    static uint64_t step(int passes) {
        uint64_t start = now();
        for (int i = 0; i < passes; ++i) cpuStep();
        return now() - start;
    }

    HeadlessHost host;
};

} // namespace tavelin
