#pragma once

#include "cpu/alu.h"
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

namespace cb {

template <int Group, int Y, class Core> inline uint8_t operate(Core& c, uint8_t value) {
    if constexpr (Group == 0)
        return shift<Y>(c, value);
    else if constexpr (Group == 2)
        return static_cast<uint8_t>(value & ~(1 << Y));
    else
        return static_cast<uint8_t>(value | 1 << Y);
}

template <int Opcode, class Core> inline void execute(Core& c) {
    constexpr int Group = Opcode >> 6;
    constexpr int Y = (Opcode >> 3) & 7;
    constexpr int Z = Opcode & 7;
    if constexpr (Z == 6) {
        c.addTStates(Group == 1 ? 12 : 15);
        uint16_t address = c.hl;
        uint8_t value = c.read(address);
        if constexpr (Group == 1)
            bitTest(c, Y, value);
        else
            c.write(address, operate<Group, Y>(c, value));
    } else {
        c.addTStates(8);
        uint8_t r = reg8<IndexSelect::HL, Z>(c);
        if constexpr (Group == 1)
            bitTest(c, Y, r);
        else
            setReg8<IndexSelect::HL, Z>(c, operate<Group, Y>(c, r));
    }
}

// The shift of kind 0-7 chosen at run time, for the indexed forms.
template <class Core> inline uint8_t shiftOfKind(Core& c, int kind, uint8_t value) {
    switch (kind) {
    case 0: return shift<0>(c, value);
    case 1: return shift<1>(c, value);
    case 2: return shift<2>(c, value);
    case 3: return shift<3>(c, value);
    case 4: return shift<4>(c, value);
    case 5: return shift<5>(c, value);
    case 6: return shift<6>(c, value);
    default: return shift<7>(c, value);
    }
}

// Register field 0-5 and 7 of an indexed CB operation: the real B C D E H L A.
template <class Core> inline void setRegisterOfField(Core& c, int field, uint8_t value) {
    switch (field) {
    case 0: setReg8<IndexSelect::HL, 0>(c, value); break;
    case 1: setReg8<IndexSelect::HL, 1>(c, value); break;
    case 2: setReg8<IndexSelect::HL, 2>(c, value); break;
    case 3: setReg8<IndexSelect::HL, 3>(c, value); break;
    case 4: setReg8<IndexSelect::HL, 4>(c, value); break;
    case 5: setReg8<IndexSelect::HL, 5>(c, value); break;
    default: setReg8<IndexSelect::HL, 7>(c, value); break;
    }
}

} // namespace cb

#define TAVELIN_CB_CASE(n)                                                                         \
    case n: cb::execute<n>(c); break;

template <class Core> void executeCbPage(Core& c) {
    uint8_t opcode = c.fetchByte();
    c.countFetch();
    switch (opcode) { TAVELIN_CASES_256(TAVELIN_CB_CASE) }
}

#undef TAVELIN_CB_CASE

// DD CB d op, FD CB d op: the displacement and then the operation byte, neither counted as a
// fetch. The operand is always (IX+d): shifts, RES and SET cost 23 with the prefix and write
// back, BIT costs 20. With bits 2-0 other than 6 the result (for BIT the tested byte) is also
// copied into that register.
template <class Core> void executeIndexedCbPage(Core& c, uint16_t base) {
    auto displacement = static_cast<int8_t>(c.fetchByte());
    uint8_t opcode = c.fetchByte();
    int group = opcode >> 6;
    int y = (opcode >> 3) & 7;
    int field = opcode & 7;
    c.addTStates(group == 1 ? 16 : 19);
    auto address = static_cast<uint16_t>(base + displacement);
    uint8_t value = c.read(address);
    switch (group) {
    case 0: value = cb::shiftOfKind(c, y, value); break;
    case 1: bitTest(c, y, value); break;
    case 2: value = static_cast<uint8_t>(value & ~(1 << y)); break;
    default: value = static_cast<uint8_t>(value | 1 << y); break;
    }
    if (group != 1) c.write(address, value);
    if (field != 6) cb::setRegisterOfField(c, field, value);
}

} // namespace tavelin
