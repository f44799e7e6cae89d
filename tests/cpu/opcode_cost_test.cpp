// Every opcode of every page: T-states (taken and not taken for the conditional ones) and the
// refresh count, against cost tables written out from the instruction set's timing tables.
#include "cpu_fixture.h"
#include "machine/ports.h"

#include <algorithm>
#include <array>
#include <string>

using namespace tavelin;

namespace {

struct Cost {
    int taken = -1; // -1: not in the table
    int notTaken = -1;
};
using CostTable = std::array<Cost, 256>;

void set(CostTable& table, std::initializer_list<int> opcodes, int taken, int notTaken = -1) {
    for (int op : opcodes) table[op] = {taken, notTaken < 0 ? taken : notTaken};
}

// The unprefixed page; CB, DD, ED and FD are pages of their own.
CostTable unprefixedCosts() {
    CostTable t;
    for (int op = 0x40; op <= 0x7F; ++op)
        if ((op & 7) != 6 && ((op >> 3) & 7) != 6) set(t, {op}, 4);
    set(t,
        {0x00, 0x08, 0xD9, 0xEB, 0xE9, 0xF3, 0xFB, 0x76, 0x07, 0x0F, 0x17, 0x1F, 0x27, 0x2F, 0x37,
         0x3F},
        4);
    set(t, {0x04, 0x0C, 0x14, 0x1C, 0x24, 0x2C, 0x3C, 0x05, 0x0D, 0x15, 0x1D, 0x25, 0x2D, 0x3D}, 4);
    for (int op = 0x80; op <= 0xBF; ++op) set(t, {op}, (op & 7) == 6 ? 7 : 4);
    set(t, {0x03, 0x13, 0x23, 0x33, 0x0B, 0x1B, 0x2B, 0x3B, 0xF9}, 6);
    set(t, {0x06, 0x0E, 0x16, 0x1E, 0x26, 0x2E, 0x3E}, 7);
    set(t, {0x46, 0x4E, 0x56, 0x5E, 0x66, 0x6E, 0x7E, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x77}, 7);
    set(t, {0xC6, 0xCE, 0xD6, 0xDE, 0xE6, 0xEE, 0xF6, 0xFE}, 7);
    set(t, {0x02, 0x12, 0x0A, 0x1A}, 7);
    set(t, {0x01, 0x11, 0x21, 0x31, 0x36, 0xC1, 0xD1, 0xE1, 0xF1, 0xC3, 0xC9}, 10);
    set(t, {0xC2, 0xCA, 0xD2, 0xDA, 0xE2, 0xEA, 0xF2, 0xFA}, 10, 10);
    set(t, {0x09, 0x19, 0x29, 0x39, 0x34, 0x35, 0xC5, 0xD5, 0xE5, 0xF5}, 11);
    set(t, {0xC7, 0xCF, 0xD7, 0xDF, 0xE7, 0xEF, 0xF7, 0xFF}, 11);
    set(t, {0xDB, 0xD3}, 11 + IoWaitStates);
    set(t, {0x18}, 12);
    set(t, {0x20, 0x28, 0x30, 0x38}, 12, 7);
    set(t, {0x10}, 13, 8);
    set(t, {0xC0, 0xC8, 0xD0, 0xD8, 0xE0, 0xE8, 0xF0, 0xF8}, 11, 5);
    set(t, {0x32, 0x3A}, 13);
    set(t, {0x22, 0x2A}, 16);
    set(t, {0xCD}, 17);
    set(t, {0xC4, 0xCC, 0xD4, 0xDC, 0xE4, 0xEC, 0xF4, 0xFC}, 17, 10);
    set(t, {0xE3}, 19);
    return t;
}

// Behind DD or FD, the prefix included. The operation byte after CB is the DD CB page's.
CostTable indexedCosts() {
    CostTable main = unprefixedCosts();
    CostTable t;
    for (int op = 0; op < 256; ++op)
        if (main[op].taken >= 0) t[op] = {4 + main[op].taken, 4 + main[op].notTaken};
    auto usesHorL = [](int field) { return field == 4 || field == 5; };
    for (int op = 0x40; op <= 0x7F; ++op) {
        int y = (op >> 3) & 7, z = op & 7;
        if (op == 0x76) continue;
        if (y == 6 || z == 6)
            set(t, {op}, 19); // LD r,(IX+d), LD (IX+d),r
        else if (usesHorL(y) || usesHorL(z))
            set(t, {op}, 8);
    }
    for (int op = 0x80; op <= 0xBF; ++op) {
        if ((op & 7) == 6)
            set(t, {op}, 19);
        else if (usesHorL(op & 7))
            set(t, {op}, 8);
    }
    set(t, {0x24, 0x25, 0x2C, 0x2D}, 8);
    set(t, {0x26, 0x2E}, 11);
    set(t, {0x23, 0x2B, 0xF9}, 10);
    set(t, {0xE9}, 8);
    set(t, {0x21, 0xE1}, 14);
    set(t, {0x09, 0x19, 0x29, 0x39, 0xE5}, 15);
    set(t, {0x36}, 19);
    set(t, {0x22, 0x2A}, 20);
    set(t, {0x34, 0x35, 0xE3}, 23);
    set(t, {0xDD, 0xFD}, 8); // a run of prefixes: 4 per byte
    return t;
}

CostTable cbCosts() {
    CostTable t;
    for (int op = 0; op < 256; ++op) {
        bool memory = (op & 7) == 6;
        bool bit = (op >> 6) == 1;
        set(t, {op}, !memory ? 8 : bit ? 12 : 15);
    }
    return t;
}

CostTable indexedCbCosts() {
    CostTable t;
    for (int op = 0; op < 256; ++op) set(t, {op}, (op >> 6) == 1 ? 20 : 23);
    return t;
}

CostTable edCosts() {
    CostTable t;
    for (int op = 0; op < 256; ++op) set(t, {op}, 8); // no operation
    int io = 12 + IoWaitStates;
    set(t, {0x40, 0x48, 0x50, 0x58, 0x60, 0x68, 0x78, 0x70}, io);
    set(t, {0x41, 0x49, 0x51, 0x59, 0x61, 0x69, 0x79, 0x71}, io);
    set(t, {0x42, 0x52, 0x62, 0x72, 0x4A, 0x5A, 0x6A, 0x7A}, 15);
    set(t, {0x43, 0x53, 0x63, 0x73, 0x4B, 0x5B, 0x6B, 0x7B}, 20);
    set(t, {0x44, 0x4C, 0x54, 0x5C, 0x64, 0x6C, 0x74, 0x7C}, 8);
    set(t, {0x45, 0x4D, 0x55, 0x5D, 0x65, 0x6D, 0x75, 0x7D}, 14);
    set(t, {0x46, 0x66, 0x4E, 0x6E, 0x56, 0x76, 0x5E, 0x7E}, 8);
    set(t, {0x47, 0x4F, 0x57, 0x5F}, 9);
    set(t, {0x67, 0x6F}, 18);
    set(t, {0xA0, 0xA8, 0xA1, 0xA9}, 16);
    set(t, {0xB0, 0xB8, 0xB1, 0xB9}, 21, 16);
    set(t, {0xA2, 0xAA, 0xA3, 0xAB}, 16 + IoWaitStates);
    set(t, {0xB2, 0xBA, 0xB3, 0xBB}, 21 + IoWaitStates, 16 + IoWaitStates);
    set(t, {0xFA, 0xFB, 0xFC, 0xFD}, 8);
    return t;
}

constexpr uint16_t CodeAt = 0x8000;

class OpcodeCostTest : public CpuTest {
protected:
    // A state in which every instruction stays clear of its own code: memory operands at 0x9000
    // (all zero), the stack at 0xC000, ports 0x00 (C and the immediate operand). taken picks
    // flags that make every condition true, B = 2 for DJNZ and the repeating I/O forms, BC = 2
    // for the repeating transfers and compares (with A = 1, which differs from the zero bytes
    // compared); otherwise the opposite.
    struct Run {
        uint64_t tStates;
        uint32_t refresh;
    };
    Run run(const std::vector<uint8_t>& code, int passes, bool taken, bool conditionSet) {
        powerOn();
        load(CodeAt, code);
        uint8_t edOp = code.size() >= 2 && code[code.size() - 2] == 0xED ? code.back() : 0;
        bool countsBc = edOp >= 0xA0 && (edOp & 2) == 0;
        setRegisters(
            {.a = 1,
             .f = static_cast<uint8_t>(taken == conditionSet ? 0xFF : 0x00),
             .bc = static_cast<uint16_t>(countsBc ? (taken ? 2 : 1) : (taken ? 0x0200 : 0x0100)),
             .de = 0xA000,
             .hl = 0x9000,
             .ix = 0x9000,
             .iy = 0x9000,
             .sp = 0xC000,
             .pc = CodeAt});
        cpu.RefreshCounter = 0x10;
        uint64_t tStates = step(passes);
        return {tStates, cpu.RefreshCounter - 0x10};
    }

    // Condition codes in bits 5-3 of the opcode: even ones test a flag clear, odd ones set.
    // JR cc has its condition in bits 4-3.
    static bool conditionWantsSet(int op) {
        if (op >= 0x20 && op <= 0x38) op -= 0x20;
        return ((op >> 3) & 1) != 0;
    }
};

void expectComplete(const CostTable& table, std::initializer_list<int> except) {
    int missing = 0;
    for (int op = 0; op < 256; ++op)
        if (table[op].taken < 0 && std::find(except.begin(), except.end(), op) == except.end())
            ++missing;
    EXPECT_EQ(missing, 0);
}

TEST_F(OpcodeCostTest, UnprefixedPage) {
    CostTable table = unprefixedCosts();
    expectComplete(table, {0xCB, 0xDD, 0xED, 0xFD});
    for (int op = 0; op < 256; ++op) {
        if (table[op].taken < 0) continue;
        bool set = conditionWantsSet(op);
        for (bool taken : {true, false}) {
            Run r = run({static_cast<uint8_t>(op)}, 1, taken, set);
            int expected = taken ? table[op].taken : table[op].notTaken;
            // HALT costs its 4 T-states and waits in NOPs of 4, each a fetch, to the first
            // line's end at 228.
            if (op == 0x76) expected = 228;
            EXPECT_EQ(r.tStates, static_cast<uint64_t>(expected))
                << "opcode " << op << (taken ? " taken" : " not taken");
            EXPECT_EQ(r.refresh, op == 0x76 ? 57u : 1u) << "opcode " << op;
        }
    }
}

TEST_F(OpcodeCostTest, CbPage) {
    CostTable table = cbCosts();
    for (int op = 0; op < 256; ++op) {
        Run r = run({0xCB, static_cast<uint8_t>(op)}, 1, true, true);
        EXPECT_EQ(r.tStates, static_cast<uint64_t>(table[op].taken)) << "CB " << op;
        EXPECT_EQ(r.refresh, 2u) << "CB " << op;
    }
}

TEST_F(OpcodeCostTest, EdPage) {
    CostTable table = edCosts();
    for (int op = 0; op < 256; ++op)
        for (bool taken : {true, false}) {
            Run r = run({0xED, static_cast<uint8_t>(op)}, 1, taken, true);
            int expected = taken ? table[op].taken : table[op].notTaken;
            EXPECT_EQ(r.tStates, static_cast<uint64_t>(expected))
                << "ED " << op << (taken ? " repeating" : " not repeating");
            if (op == 0x4F)
                EXPECT_EQ(cpu.RefreshCounter, 1u) << "LD R,A loads it from A";
            else
                EXPECT_EQ(r.refresh, 2u) << "ED " << op;
        }
}

TEST_F(OpcodeCostTest, IndexedPagesCostTheirPrefix) {
    CostTable table = indexedCosts();
    CostTable ed = edCosts();
    for (uint8_t prefix : {0xDD, 0xFD}) {
        for (int op = 0; op < 256; ++op) {
            if (op == 0xCB || op == 0xED) continue;
            bool set = conditionWantsSet(op);
            for (bool taken : {true, false}) {
                Run r = run({prefix, static_cast<uint8_t>(op)}, 2, taken, set);
                int expected = taken ? table[op].taken : table[op].notTaken;
                if (op == 0x76) expected = 228; // as unprefixed, the prefix among the 228
                EXPECT_EQ(r.tStates, static_cast<uint64_t>(expected))
                    << int(prefix) << " " << op << (taken ? " taken" : " not taken");
                EXPECT_EQ(r.refresh, op == 0x76 ? 57u : 2u) << int(prefix) << " " << op;
            }
        }
        // ED behind a prefix: the prefix costs its 4 T-states and changes nothing else.
        for (int op : {0x00, 0x44, 0x4B, 0x57, 0x67, 0xA0}) {
            Run r = run({prefix, 0xED, static_cast<uint8_t>(op)}, 2, false, true);
            EXPECT_EQ(r.tStates, static_cast<uint64_t>(4 + ed[op].notTaken)) << "ED " << op;
            EXPECT_EQ(r.refresh, 3u) << "ED " << op;
        }
    }
}

TEST_F(OpcodeCostTest, IndexedCbPage) {
    CostTable table = indexedCbCosts();
    for (uint8_t prefix : {0xDD, 0xFD})
        for (int op = 0; op < 256; ++op) {
            // The displacement and the operation byte are not counted as fetches.
            Run r = run({prefix, 0xCB, 0x05, static_cast<uint8_t>(op)}, 2, true, true);
            EXPECT_EQ(r.tStates, static_cast<uint64_t>(table[op].taken))
                << int(prefix) << " CB d " << op;
            EXPECT_EQ(r.refresh, 2u) << int(prefix) << " CB d " << op;
            EXPECT_EQ(cpu.PC, CodeAt + 4) << int(prefix) << " CB d " << op;
        }
}

} // namespace
