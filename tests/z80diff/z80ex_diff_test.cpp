// Differential test: seeded random instructions from every opcode page run on this processor and
// on z80ex side by side, comparing registers, memory and T-states after every instruction.
//
// Each step writes a freshly drawn instruction at PC in both memories, so the whole opcode space
// is covered evenly; repeating block instructions are left to repeat for a while. What this
// processor defines differently from the published instruction set is masked, each mask with
// its rule (see differenceMask below); nothing else is.
#include "cpu/cpu_loop.h"
#include "cpu/z80_state.h"
#include "machine/machine_bus.h"
#include "tests/support/test_machine.h"

#include <z80ex/z80ex.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <sstream>

using namespace tavelin;

namespace {

constexpr uint8_t FlagS = 0x80, FlagZ = 0x40, Flag5 = 0x20, FlagH = 0x10, Flag3 = 0x08,
                  FlagPV = 0x04, FlagN = 0x02, FlagC = 0x01;

// Ports with no device in either port map: they read 0xFF and ignore writes, on both sides.
constexpr uint8_t FreePorts[] = {0x00, 0x22, 0x7F, 0xA5};

struct Reference {
    uint8_t memory[65536];
    int portAccesses = 0;
};

Z80EX_BYTE readMemory(Z80EX_CONTEXT*, Z80EX_WORD address, int, void* data) {
    return static_cast<Reference*>(data)->memory[address];
}
void writeMemory(Z80EX_CONTEXT*, Z80EX_WORD address, Z80EX_BYTE value, void* data) {
    static_cast<Reference*>(data)->memory[address] = value;
}
Z80EX_BYTE readPort(Z80EX_CONTEXT*, Z80EX_WORD, void* data) {
    ++static_cast<Reference*>(data)->portAccesses;
    return 0xFF;
}
void writePort(Z80EX_CONTEXT*, Z80EX_WORD, Z80EX_BYTE, void* data) {
    ++static_cast<Reference*>(data)->portAccesses;
}
Z80EX_BYTE readVector(Z80EX_CONTEXT*, void*) {
    return 0xFF;
}

// An instruction as drawn: its bytes and where its opcode sits after the prefixes.
struct Instruction {
    std::array<uint8_t, 8> bytes{};
    int length = 0;
    int opcodeAt = 0;    // offset of the opcode (for CB and ED: of that byte)
    uint8_t prefix = 0;  // the last DD or FD, or 0
    bool cbPage = false; // CB or DD CB / FD CB
    bool edPage = false;
    uint8_t op = 0; // opcode within its page
};

// The (A, H, C) states that subtracting two valid BCD bytes can leave; DAA after a subtraction
// is the published one only there.
std::set<int> bcdSubtractionStates() {
    std::set<int> states;
    for (int a = 0; a < 100; ++a)
        for (int b = 0; b < 100; ++b)
            for (int carry = 0; carry < 2; ++carry) {
                int x = (a / 10) << 4 | a % 10, y = (b / 10) << 4 | b % 10;
                int result = x - y - carry;
                int h = (x & 0x0F) - (y & 0x0F) - carry < 0;
                int c = result < 0;
                states.insert((result & 0xFF) << 2 | h << 1 | c);
            }
    return states;
}

class Z80exDifferential : public ::testing::Test {
protected:
    void SetUp() override {
        reference = std::make_unique<Reference>();
        cpu = z80ex_create(readMemory, reference.get(), writeMemory, reference.get(), readPort,
                           reference.get(), writePort, reference.get(), readVector, nullptr);
    }
    void TearDown() override { z80ex_destroy(cpu); }

    void randomState() {
        for (auto& byte : m.memory.MainRam) byte = static_cast<uint8_t>(rng());
        std::memcpy(reference->memory, m.memory.MainRam, sizeof reference->memory);
        cpuReset(z);
        z.AF = word();
        z.BC = word();
        z.DE = word();
        z.HL = word();
        z.AF_ = word();
        z.BC_ = word();
        z.DE_ = word();
        z.HL_ = word();
        z.IX = word();
        z.IY = word();
        z.SP = word();
        z.PC = word();
        z.I = static_cast<uint8_t>(rng());
        uint8_t r = static_cast<uint8_t>(rng());
        z.RefreshCounter = r;
        z.RLatch = r;
        z.IFF1 = z.IFF2 = rng() & 1;
        z.ImCode = rng() & 3;
        m.signals = Signals{};
        syncReference();
    }

    // Gives z80ex this processor's registers: after a masked difference both go on alike.
    void syncReference() {
        uint8_t r = registerR(z);
        const std::pair<Z80_REG_T, uint16_t> registers[] = {
            {regAF, z.AF},     {regBC, z.BC},     {regDE, z.DE},   {regHL, z.HL},
            {regAF_, z.AF_},   {regBC_, z.BC_},   {regDE_, z.DE_}, {regHL_, z.HL_},
            {regIX, z.IX},     {regIY, z.IY},     {regSP, z.SP},   {regPC, z.PC},
            {regI, z.I},       {regR, r},         {regR7, r},      {regIM, referenceIm(z.ImCode)},
            {regIFF1, z.IFF1}, {regIFF2, z.IFF2},
        };
        for (auto [reg, value] : registers) z80ex_set_reg(cpu, reg, value);
    }

    // ImCode 0 and 1 both behave as interrupt mode 0, 2 as mode 1, 3 as mode 2.
    static uint16_t referenceIm(uint8_t imCode) { return imCode <= 1 ? 0 : imCode - 1; }

    uint16_t word() { return static_cast<uint16_t>(rng()); }
    uint8_t byte() { return static_cast<uint8_t>(rng()); }

    Instruction draw() {
        Instruction in;
        auto put = [&in](uint8_t b) { in.bytes[in.length++] = b; };
        int page = static_cast<int>(rng() % 7); // main, CB, ED, DD, FD, DD CB, FD CB
        if (page >= 3) {
            int extra = rng() % 4 == 0 ? static_cast<int>(rng() % 3) + 1 : 0; // runs of prefixes
            for (int i = 0; i < extra; ++i) put(rng() & 1 ? 0xDD : 0xFD);
            in.prefix = (page == 3 || page == 5) ? 0xDD : 0xFD;
            put(in.prefix);
        }
        in.opcodeAt = in.length;
        if (page == 1 || page >= 5) {
            in.cbPage = true;
            put(0xCB);
            if (page >= 5) put(byte()); // displacement
            in.op = byte();
            put(in.op);
        } else if (page == 2) {
            in.edPage = true;
            put(0xED);
            in.op = byte();
            put(in.op);
        } else {
            do in.op = byte();
            while (in.op == 0x76 || in.op == 0xCB || in.op == 0xDD || in.op == 0xFD ||
                   (in.op == 0xED && page == 0));
            if (in.op == 0xED) in.edPage = true;
            put(in.op);
            if (in.edPage) {
                in.op = byte();
                put(in.op);
            }
        }
        while (in.length < 8) put(byte()); // operands
        return in;
    }

    static bool isPortViaC(const Instruction& in) {
        if (!in.edPage) return false;
        uint8_t op = in.op;
        if (op >= 0x40 && op <= 0x7F && (op & 0x06) == 0) return true; // IN r,(C) / OUT (C),r
        return (op & 0xE4) == 0xA0 && (op & 0x02);                     // INI .. OTDR
    }

    // Points every port access of the instruction at a free port.
    void choosePort(Instruction& in) {
        uint8_t port = FreePorts[rng() % std::size(FreePorts)];
        if (!in.cbPage && !in.edPage && (in.op == 0xDB || in.op == 0xD3))
            in.bytes[in.opcodeAt + 1] = port;
        if (isPortViaC(in)) {
            z.C = port;
            z80ex_set_reg(cpu, regBC, z.BC);
        }
    }

    static bool isRepeatingBlock(const Instruction& in) {
        return in.edPage && (in.op & 0xF4) == 0xB0; // LDIR .. OTIR, LDDR .. OTDR
    }

    bool unchanged(const Instruction& in, uint16_t at) {
        for (int i = 0; i < in.length; ++i)
            if (m.memory.MainRam[static_cast<uint16_t>(at + i)] != in.bytes[i]) return false;
        return true;
    }

    void place(const Instruction& in, uint16_t at) {
        for (int i = 0; i < in.length; ++i) {
            auto address = static_cast<uint16_t>(at + i);
            m.memory.MainRam[address] = in.bytes[i];
            reference->memory[address] = in.bytes[i];
        }
    }

    // The bits of F (and whether A) this processor defines its own way for this instruction.
    struct Mask {
        uint8_t flags = 0xFF;
        bool a = true;
        const char* rule = nullptr;
    };
    Mask differenceMask(const Instruction& in, uint8_t aBefore, uint8_t fBefore) const {
        uint8_t op = in.op;
        if (in.cbPage && (op & 0xC0) == 0x40 && (in.prefix || (op & 7) == 6))
            return {static_cast<uint8_t>(~(FlagS | Flag5 | Flag3)), true,
                    "BIT n,(HL) and BIT n,(IX+d): bits 5 and 3 from the memory byte, S always 0"};
        if (in.cbPage && (op & 0xC0) == 0x40)
            return {static_cast<uint8_t>(~FlagS), true, "BIT: S always 0, also for BIT 7"};
        if (!in.cbPage && !in.edPage && ((op >= 0xB8 && op <= 0xBF) || op == 0xFE))
            return {static_cast<uint8_t>(~(Flag5 | Flag3)), true,
                    "CP: bits 5 and 3 from the difference, not the operand"};
        if (in.edPage && (op == 0xA0 || op == 0xA8 || op == 0xB0 || op == 0xB8))
            return {static_cast<uint8_t>(~(Flag5 | Flag3)), true,
                    "LDI family: bits 5 and 3 from the byte transferred"};
        if (in.edPage && (op == 0xA1 || op == 0xA9 || op == 0xB1 || op == 0xB9))
            return {static_cast<uint8_t>(~(Flag5 | Flag3)), true,
                    "CPI family: bits 5 and 3 from the difference"};
        if (in.edPage && (op & 0xE4) == 0xA0 && (op & 0x02))
            return {static_cast<uint8_t>(~(FlagH | FlagPV | FlagN | FlagC)), true,
                    "INI and OUTI families: H, P/V, N and C by this processor's own rules"};
        if (in.edPage && op >= 0xFA && op <= 0xFD)
            return {static_cast<uint8_t>(~FlagC), true, "cassette traps: C reports the transfer"};
        if (!in.cbPage && !in.edPage && op == 0x27 && (fBefore & FlagN) &&
            !bcdStates.count(aBefore << 2 | ((fBefore & FlagH) ? 2 : 0) | (fBefore & FlagC)))
            return {0x00, false, "DAA after a subtraction on non-BCD input: its own steps"};
        return {};
    }

    // DD CB d and FD CB d BIT with a register field other than 6 also load that register (real
    // H and L) with the memory byte tested; the published instruction set leaves it alone.
    void copiedRegister(const Instruction& in, uint16_t& af, uint16_t& bc, uint16_t& de,
                        uint16_t& hl) const {
        if (!in.cbPage || !in.prefix || (in.op & 0xC0) != 0x40 || (in.op & 7) == 6) return;
        uint16_t index = in.prefix == 0xDD ? z.IX : z.IY;
        auto d = static_cast<int8_t>(in.bytes[in.opcodeAt + 1]);
        uint8_t tested = reference->memory[static_cast<uint16_t>(index + d)];
        switch (in.op & 7) {
        case 0: bc = static_cast<uint16_t>(tested << 8 | (bc & 0xFF)); break;
        case 1: bc = static_cast<uint16_t>((bc & 0xFF00) | tested); break;
        case 2: de = static_cast<uint16_t>(tested << 8 | (de & 0xFF)); break;
        case 3: de = static_cast<uint16_t>((de & 0xFF00) | tested); break;
        case 4: hl = static_cast<uint16_t>(tested << 8 | (hl & 0xFF)); break;
        case 5: hl = static_cast<uint16_t>((hl & 0xFF00) | tested); break;
        case 7: af = static_cast<uint16_t>(tested << 8 | (af & 0xFF)); break;
        }
    }

    std::string describe(const Instruction& in, uint16_t at) const {
        std::ostringstream out;
        out << std::hex << "at " << at << ":";
        for (int i = 0; i < in.length; ++i) out << ' ' << int(in.bytes[i]);
        return out.str();
    }

    tavelin::testing::TestMachine t;
    Machine& m = *t.machine;
    Z80State& z = m.cpu;
    std::unique_ptr<Reference> reference;
    Z80EX_CONTEXT* cpu = nullptr;
    std::mt19937_64 rng{20261222};
    std::set<int> bcdStates = bcdSubtractionStates();
};

TEST_F(Z80exDifferential, AgreesOnRandomInstructionsFromEveryPage) {
    constexpr int Runs = 300;
    constexpr int StepsPerRun = 3000;
    constexpr int MaxRepeats = 40;
    std::vector<std::string> failures;
    std::set<std::string> masksUsed;

    for (int run = 0; run < Runs && failures.size() < 10; ++run) {
        randomState();
        Instruction in;
        uint16_t lastStart = 0;
        int repeats = 0;
        for (int step = 0; step < StepsPerRun && failures.size() < 10; ++step) {
            uint16_t start = z.PC;
            if (step > 0 && start == lastStart && isRepeatingBlock(in) && unchanged(in, start) &&
                repeats < MaxRepeats) {
                ++repeats; // a block instruction repeats in place
            } else {
                repeats = 0;
                in = draw();
                choosePort(in);
                place(in, start);
            }
            lastStart = start;
            uint8_t aBefore = z.A, fBefore = z.F;

            // Cleared before every instruction, the slice never ends: device time stands still.
            z.sliceTStates = 0;
            do machineStep(t.bus());
            while (z.indexSelect != IndexSelect::HL);
            uint32_t ours = z.sliceTStates;

            reference->portAccesses = 0;
            int theirs = z80ex_step(cpu);
            while (z80ex_last_op_type(cpu) != 0) theirs += z80ex_step(cpu);
            theirs += 13 * reference->portAccesses; // every port access adds 13 wait T-states

            Mask mask = differenceMask(in, aBefore, fBefore);
            if (mask.rule) masksUsed.insert(mask.rule);
            auto reg = [this](Z80_REG_T r) { return z80ex_get_reg(cpu, r); };
            uint16_t theirAf = reg(regAF);
            uint8_t theirR = static_cast<uint8_t>((reg(regR) & 0x7F) | (reg(regR7) & 0x80));
            std::ostringstream diff;
            auto check = [&diff](const char* name, unsigned ourValue, unsigned theirValue) {
                if (ourValue != theirValue)
                    diff << ' ' << name << " ours " << std::hex << ourValue << " z80ex "
                         << theirValue;
            };
            uint16_t theirBc = reg(regBC), theirDe = reg(regDE), theirHl = reg(regHL);
            copiedRegister(in, theirAf, theirBc, theirDe, theirHl);
            if (mask.a) check("A", z.A, theirAf >> 8);
            check("F", z.F & mask.flags, (theirAf & 0xFF) & mask.flags);
            check("BC", z.BC, theirBc);
            check("DE", z.DE, theirDe);
            check("HL", z.HL, theirHl);
            check("AF'", z.AF_, reg(regAF_));
            check("BC'", z.BC_, reg(regBC_));
            check("DE'", z.DE_, reg(regDE_));
            check("HL'", z.HL_, reg(regHL_));
            check("IX", z.IX, reg(regIX));
            check("IY", z.IY, reg(regIY));
            check("SP", z.SP, reg(regSP));
            check("PC", z.PC, reg(regPC));
            check("I", z.I, reg(regI));
            check("R", registerR(z), theirR);
            check("IFF1", z.IFF1, reg(regIFF1));
            check("IFF2", z.IFF2, reg(regIFF2));
            check("IM", referenceIm(z.ImCode), reg(regIM));
            check("T-states", ours, static_cast<unsigned>(theirs));
            if (std::memcmp(m.memory.MainRam, reference->memory, sizeof reference->memory) != 0) {
                for (int a = 0; a < 65536; ++a)
                    if (m.memory.MainRam[a] != reference->memory[a]) {
                        check("memory at", a, a);
                        diff << " memory[" << std::hex << a << "] ours " << int(m.memory.MainRam[a])
                             << " z80ex " << int(reference->memory[a]);
                        break;
                    }
            }
            if (!diff.str().empty()) {
                std::ostringstream before;
                before << std::hex << " A " << int(aBefore) << " F " << int(fBefore) << ":";
                failures.push_back(describe(in, start) + before.str() + diff.str());
                randomState(); // carry on from a fresh state
            } else {
                syncReference();
            }
        }
    }
    for (const std::string& failure : failures) ADD_FAILURE() << failure;
    for (const std::string& rule : masksUsed) std::cout << "masked: " << rule << '\n';
}

} // namespace
