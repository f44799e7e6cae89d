#include "tests/support/cpm_program.h"

#include "cpu/cpu_loop.h"
#include "cpu/z80_state.h"
#include "machine/machine_bus.h"
#include "tests/support/test_machine.h"

#include <algorithm>
#include <cstdint>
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

namespace {

constexpr uint8_t Halt = 0x76;

// This processor runs in whole slices, as in the emulator, so the runner takes control only
// between slices, and a HALT ends the slice: HALTs stand at the BDOS return 0xFE00 (its RET
// moves to 0xFE01) and at the warm start 0x0000. A HALT that ran costs its 4 T-states and its
// waiting NOPs up to the slice's end, which the runner takes off again so that the count is the
// program's own.
class TavelinSession final : public CpmSession {
public:
    TavelinSession(const std::vector<uint8_t>& program, int maxTests) : maxTests_(maxTests) {
        uint8_t* ram = m_.memory.MainRam;
        layOut(ram, program);
        ram[0x0000] = Halt;
        ram[BdosReturn] = Halt;
        ram[BdosReturn + 1] = 0xC9;
        cpuReset(m_.cpu);
        m_.cpu.PC = LoadAddress;
    }

    bool runFor(uint64_t tStates) override {
        Z80State& z = m_.cpu;
        uint64_t until = run_.tStates + tStates;
        while (!over_ && run_.tStates < until) {
            z.haltWaitTStates = NoHalt;
            machineRunSlice(t_.bus());
            ++run_.instructions;
            uint64_t now = schedulerNow(m_.scheduler, z.sliceTStates);
            run_.tStates += now - lastNow_;
            lastNow_ = now;
            bool haltRan = z.haltWaitTStates != NoHalt;
            if (haltRan) run_.tStates -= 4 + z.haltWaitTStates;
            if (z.PC == BdosReturn) {
                bdos(m_.memory.MainRam, z.C, z.DE, z.E, run_.output);
                z.PC = BdosReturn + 1;
                over_ = enough(run_.output, maxTests_);
            } else if (z.PC == 0x0000) {
                run_.finished = true;
                over_ = true;
            }
        }
        return !over_;
    }

private:
    TestMachine t_; // every page Ram on MainRam, as before the first reset
    Machine& m_ = *t_.machine;
    int maxTests_;
    static constexpr TStates NoHalt = ~TStates{0}; // no HALT ran in the slice
    uint64_t lastNow_ = 0;
    bool over_ = false;
};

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

// z80ex steps one instruction at a time; the runner acts at the BDOS entry itself.
class Z80exSession final : public CpmSession {
public:
    Z80exSession(const std::vector<uint8_t>& program, int maxTests)
        : machine_(std::make_unique<Z80exMachine>()), maxTests_(maxTests) {
        layOut(machine_->memory, program);
        cpu_ = z80ex_create(readMemory, machine_.get(), writeMemory, machine_.get(), readPort,
                            nullptr, writePort, nullptr, readVector, nullptr);
        z80ex_set_reg(cpu_, regPC, LoadAddress);
    }
    ~Z80exSession() override { z80ex_destroy(cpu_); }
    Z80exSession(const Z80exSession&) = delete;
    Z80exSession& operator=(const Z80exSession&) = delete;

    bool runFor(uint64_t tStates) override {
        uint64_t until = run_.tStates + tStates;
        while (!over_ && run_.tStates < until) {
            uint16_t pc = z80ex_get_reg(cpu_, regPC);
            if (pc == BdosEntry) {
                uint16_t de = z80ex_get_reg(cpu_, regDE);
                uint8_t c = z80ex_get_reg(cpu_, regBC) & 0xFF;
                bdos(machine_->memory, c, de, de & 0xFF, run_.output);
                if (enough(run_.output, maxTests_)) {
                    over_ = true;
                    break;
                }
            } else if (pc == 0x0000) {
                run_.finished = true;
                over_ = true;
                break;
            }
            run_.tStates += static_cast<uint64_t>(z80ex_step(cpu_));
            while (z80ex_last_op_type(cpu_) != 0)
                run_.tStates += static_cast<uint64_t>(z80ex_step(cpu_));
            ++run_.instructions;
        }
        return !over_;
    }

private:
    std::unique_ptr<Z80exMachine> machine_;
    Z80EX_CONTEXT* cpu_;
    int maxTests_;
    bool over_ = false;
};

CpmRun wholeRun(std::unique_ptr<CpmSession> session) {
    while (session->runFor(UINT64_MAX)) {
    }
    return session->result();
}

} // namespace

std::unique_ptr<CpmSession> startCpmOnTavelin(const std::vector<uint8_t>& program, int maxTests) {
    return std::make_unique<TavelinSession>(program, maxTests);
}

std::unique_ptr<CpmSession> startCpmOnZ80ex(const std::vector<uint8_t>& program, int maxTests) {
    return std::make_unique<Z80exSession>(program, maxTests);
}

CpmRun runCpmOnTavelin(const std::vector<uint8_t>& program, int maxTests) {
    return wholeRun(startCpmOnTavelin(program, maxTests));
}

CpmRun runCpmOnZ80ex(const std::vector<uint8_t>& program, int maxTests) {
    return wholeRun(startCpmOnZ80ex(program, maxTests));
}

} // namespace tavelin::testing
