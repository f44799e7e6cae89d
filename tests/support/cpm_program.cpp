#include "tests/support/cpm_program.h"

#include "cpu/cpu_loop.h"
#include "cpu/z80_state.h"
#include "machine/machine_bus.h"
#include "tests/support/test_machine.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

#include <z80ex/z80ex.h>

namespace tavelin::testing {

namespace {

constexpr uint16_t LoadAddress = 0x0100;
constexpr uint16_t BdosEntry = 0x0005;
constexpr uint16_t BdosReturn = 0xFE00;

void layOut(uint8_t* memory, const std::vector<uint8_t>& program) {
    std::fill(memory, memory + 65536, 0);
    size_t length = std::min<size_t>(program.size(), 65536 - LoadAddress);
    std::copy_n(program.begin(), length, memory + LoadAddress);
    memory[BdosEntry] = 0xC3; // JP 0xFE00
    memory[BdosEntry + 1] = BdosReturn & 0xFF;
    memory[BdosEntry + 2] = BdosReturn >> 8;
    memory[BdosReturn] = 0xC9; // RET
}

// The two BDOS functions the exercisers use.
void bdos(const uint8_t* memory, uint8_t function, uint16_t de, uint8_t e, std::string& out) {
    if (function == 2) {
        out += static_cast<char>(e);
    } else if (function == 9) {
        for (uint16_t a = de; memory[a] != '$'; ++a) out += static_cast<char>(memory[a]);
    }
}

// Whether the run should stop at this BDOS call because enough tests have reported.
bool enough(const std::string& out, int maxTests) {
    return maxTests > 0 && finishedTests(out) >= maxTests;
}

} // namespace

std::optional<std::vector<uint8_t>> readProgram(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

int finishedTests(const std::string& output) {
    int count = 0;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) break;
        std::string_view line(output.data() + start, end - start);
        if (line.find("ERROR") != std::string_view::npos ||
            (line.size() >= 2 && line.substr(line.size() - 2) == "OK"))
            ++count;
        start = end + 1;
    }
    return count;
}

// This processor runs in whole slices, as in the emulator, so the runner takes control only
// between slices and after a HALT: HALTs stand at the BDOS return 0xFE00 (its RET moves to
// 0xFE01) and at the warm start 0x0000. A HALT that ran costs 4 T-states, which the runner
// takes off again so that the count is the program's own.
CpmRun runCpmOnTavelin(const std::vector<uint8_t>& program, int maxTests) {
    constexpr uint8_t Halt = 0x76;
    TestMachine t; // every page Ram on MainRam, as before the first reset
    Machine& m = *t.machine;
    Z80State& z = m.cpu;
    uint8_t* ram = m.memory.MainRam;
    layOut(ram, program);
    ram[0x0000] = Halt;
    ram[BdosReturn] = Halt;
    ram[BdosReturn + 1] = 0xC9;
    cpuReset(z);
    z.PC = LoadAddress;

    CpmRun run;
    uint32_t lastNow = 0;
    uint64_t haltsRun = 0;
    for (;;) {
        machineRunSlice(t.bus());
        ++run.instructions;
        uint32_t now = m.scheduler.tStateClock + z.sliceTStates; // wraps: gathered every slice
        run.tStates += now - lastNow;
        lastNow = now;
        bool haltRan = z.sliceTStates == 0; // a slice that ends normally has gone past 227
        if (z.PC == BdosReturn) {
            haltsRun += haltRan;
            bdos(ram, z.C, z.DE, z.E, run.output);
            z.PC = BdosReturn + 1;
            if (enough(run.output, maxTests)) break;
        } else if (z.PC == 0x0000) {
            haltsRun += haltRan;
            run.finished = true;
            break;
        }
    }
    run.tStates -= 4 * haltsRun;
    return run;
}

namespace {

struct Z80exMachine {
    uint8_t memory[65536];
};

Z80EX_BYTE readMemory(Z80EX_CONTEXT*, Z80EX_WORD address, int, void* data) {
    return static_cast<Z80exMachine*>(data)->memory[address];
}
void writeMemory(Z80EX_CONTEXT*, Z80EX_WORD address, Z80EX_BYTE value, void* data) {
    static_cast<Z80exMachine*>(data)->memory[address] = value;
}
Z80EX_BYTE readPort(Z80EX_CONTEXT*, Z80EX_WORD, void*) {
    return 0xFF;
}
void writePort(Z80EX_CONTEXT*, Z80EX_WORD, Z80EX_BYTE, void*) {}
Z80EX_BYTE readVector(Z80EX_CONTEXT*, void*) {
    return 0xFF;
}

} // namespace

CpmRun runCpmOnZ80ex(const std::vector<uint8_t>& program, int maxTests) {
    auto machine = std::make_unique<Z80exMachine>();
    layOut(machine->memory, program);
    Z80EX_CONTEXT* cpu = z80ex_create(readMemory, machine.get(), writeMemory, machine.get(),
                                      readPort, nullptr, writePort, nullptr, readVector, nullptr);
    z80ex_set_reg(cpu, regPC, LoadAddress);

    CpmRun run;
    for (;;) {
        uint16_t pc = z80ex_get_reg(cpu, regPC);
        if (pc == BdosEntry) {
            uint16_t de = z80ex_get_reg(cpu, regDE);
            uint8_t c = z80ex_get_reg(cpu, regBC) & 0xFF;
            bdos(machine->memory, c, de, de & 0xFF, run.output);
            if (enough(run.output, maxTests)) break;
        } else if (pc == 0x0000) {
            run.finished = true;
            break;
        }
        run.tStates += static_cast<uint64_t>(z80ex_step(cpu));
        while (z80ex_last_op_type(cpu) != 0) run.tStates += static_cast<uint64_t>(z80ex_step(cpu));
        ++run.instructions;
    }
    z80ex_destroy(cpu);
    return run;
}

} // namespace tavelin::testing
