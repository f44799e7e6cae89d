#include "cpu/alu.h"
#include "cpu/instructions.h"
#include "cpu/opcode_cases.h"
#include "cpu/operands.h"

namespace tavelin {

// CB page: bits 7-6 the group, bits 5-3 the shift kind or bit number, bits 2-0 the operand
// B C D E H L (HL) A.
// | group | instruction                          | register | (HL) |
// |-------|--------------------------------------|----------|------|
// | 00    | RLC RRC RL RR SLA SRA SLL SRL        | 8        | 15   |
// | 01    | BIT b (bits 5 and 3 from the operand)| 8        | 12   |
// | 10    | RES b                                | 8        | 15   |
// | 11    | SET b                                | 8        | 15   |
// The costs include the CB byte. Operations on (HL) read the byte and write the result back.

namespace {

template <int Group, int Y> inline uint8_t cbOperate(uint8_t value) {
    if constexpr (Group == 0)
        return shift<Y>(value);
    else if constexpr (Group == 2)
        return static_cast<uint8_t>(value & ~(1 << Y));
    else
        return static_cast<uint8_t>(value | 1 << Y);
}

template <int Opcode> inline void executeCbOpcode() {
    constexpr int Group = Opcode >> 6;
    constexpr int Y = (Opcode >> 3) & 7;
    constexpr int Z = Opcode & 7;
    if constexpr (Z == 6) {
        SliceTStates += Group == 1 ? 12 : 15;
        uint16_t address = Z80.HL;
        uint8_t value = memRead(address);
        if constexpr (Group == 1)
            bitTest(Y, value);
        else
            memWrite(address, cbOperate<Group, Y>(value));
    } else {
        SliceTStates += 8;
        uint8_t& r = reg8<IndexSelect::HL, Z>();
        if constexpr (Group == 1)
            bitTest(Y, r);
        else
            r = cbOperate<Group, Y>(r);
    }
}

// The shift of kind 0-7 chosen at run time, for the indexed forms.
uint8_t shiftOfKind(int kind, uint8_t value) {
    switch (kind) {
    case 0: return shift<0>(value);
    case 1: return shift<1>(value);
    case 2: return shift<2>(value);
    case 3: return shift<3>(value);
    case 4: return shift<4>(value);
    case 5: return shift<5>(value);
    case 6: return shift<6>(value);
    default: return shift<7>(value);
    }
}

// Register field 0-5 and 7 of an indexed CB operation: the real B C D E H L A.
uint8_t& registerOfField(int field) {
    switch (field) {
    case 0: return Z80.B;
    case 1: return Z80.C;
    case 2: return Z80.D;
    case 3: return Z80.E;
    case 4: return Z80.H;
    case 5: return Z80.L;
    default: return Z80.A;
    }
}

} // namespace

#define TAVELIN_CB_CASE(n)                                                                         \
    case n: executeCbOpcode<n>(); break;

void executeCbPage() {
    uint8_t opcode = fetchByte();
    ++Z80.RefreshCounter;
    switch (opcode) { TAVELIN_CASES_256(TAVELIN_CB_CASE) }
}

// DD CB d op, FD CB d op: the displacement and then the operation byte, neither counted as a
// fetch. The operand is always (IX+d): shifts, RES and SET cost 23 with the prefix and write
// back, BIT costs 20. With bits 2-0 other than 6 the result (for BIT the tested byte) is also
// copied into that register.
void executeIndexedCbPage(uint16_t base) {
    auto displacement = static_cast<int8_t>(memRead(Z80.PC));
    uint8_t opcode = memRead(static_cast<uint16_t>(Z80.PC + 1));
    Z80.PC += 2;
    int group = opcode >> 6;
    int y = (opcode >> 3) & 7;
    int z = opcode & 7;
    SliceTStates += group == 1 ? 16 : 19;
    auto address = static_cast<uint16_t>(base + displacement);
    uint8_t value = memRead(address);
    switch (group) {
    case 0: value = shiftOfKind(y, value); break;
    case 1: bitTest(y, value); break;
    case 2: value = static_cast<uint8_t>(value & ~(1 << y)); break;
    default: value = static_cast<uint8_t>(value | 1 << y); break;
    }
    if (group != 1) memWrite(address, value);
    if (z != 6) registerOfField(z) = value;
}

} // namespace tavelin
