#pragma once

#include "cpu/flags.h"
#include "cpu/z80_state.h"

#include <cstdint>

namespace tavelin {

// Operands as the opcode fields name them. X is the index selection of the instruction: it
// turns H, L and HL into the high and low byte of IX or IY, or IX or IY itself.

// The register pair that HL stands for.
template <IndexSelect X, class Core> inline uint16_t& indexPair(Core& c) {
    if constexpr (X == IndexSelect::HL)
        return c.hl;
    else if constexpr (X == IndexSelect::IX)
        return c.z.IX;
    else
        return c.z.IY;
}

// Register field 0-5 and 7: B C D E H L A (6 is the memory operand, see memoryOperand). The
// pairs are written whole, never by halves: a host load of a pair just after a byte store into
// one of its halves would wait for the byte to leave the host's store buffer.
template <IndexSelect X, int Field, class Core> inline uint16_t& pairOfRegister(Core& c) {
    static_assert(Field >= 0 && Field <= 5);
    if constexpr (Field < 2)
        return c.bc;
    else if constexpr (Field < 4)
        return c.de;
    else
        return indexPair<X>(c);
}

template <IndexSelect X, int Field, class Core> inline uint8_t reg8(Core& c) {
    static_assert(Field >= 0 && Field <= 7 && Field != 6);
    if constexpr (Field == 7)
        return c.a;
    else if constexpr (Field % 2 == 0)
        return static_cast<uint8_t>(pairOfRegister<X, Field>(c) >> 8);
    else
        return static_cast<uint8_t>(pairOfRegister<X, Field>(c));
}

template <IndexSelect X, int Field, class Core> inline void setReg8(Core& c, uint8_t value) {
    static_assert(Field >= 0 && Field <= 7 && Field != 6);
    if constexpr (Field == 7) {
        c.a = value;
    } else {
        uint16_t& pair = pairOfRegister<X, Field>(c);
        if constexpr (Field % 2 == 0)
            pair = static_cast<uint16_t>((pair & 0x00FF) | value << 8);
        else
            pair = static_cast<uint16_t>((pair & 0xFF00) | value);
    }
}

// The count in B of DJNZ and the block instructions, decremented as a write of BC.
template <class Core> inline void decrementB(Core& c) {
    c.bc = static_cast<uint16_t>(c.bc - 0x100);
}

// Pair field of bits 5-4: BC DE HL SP.
template <IndexSelect X, int Field, class Core> inline uint16_t& pairWithSp(Core& c) {
    if constexpr (Field == 0)
        return c.bc;
    else if constexpr (Field == 1)
        return c.de;
    else if constexpr (Field == 2)
        return indexPair<X>(c);
    else
        return c.sp;
}

// Pair field of PUSH and POP: BC DE HL AF.
template <IndexSelect X, int Field, class Core> inline uint16_t pairWithAf(Core& c) {
    if constexpr (Field == 3)
        return c.af();
    else
        return pairWithSp<X, Field>(c);
}

template <IndexSelect X, int Field, class Core> inline void setPairWithAf(Core& c, uint16_t value) {
    if constexpr (Field == 3)
        c.setAf(value);
    else
        pairWithSp<X, Field>(c) = value;
}

// Conditions of bits 5-3: NZ Z NC C PO PE P M.
template <int Condition, class Core> inline bool condition(const Core& c) {
    constexpr uint8_t Mask = Condition < 2   ? FlagZ
                             : Condition < 4 ? FlagC
                             : Condition < 6 ? FlagPV
                                             : FlagS;
    bool set = c.f & Mask;
    return Condition & 1 ? set : !set;
}

// The address of the (HL) position: HL itself, or IX or IY plus the signed displacement that
// follows the opcode.
template <IndexSelect X, class Core> inline uint16_t memoryOperand(Core& c) {
    if constexpr (X == IndexSelect::HL)
        return c.hl;
    else
        return static_cast<uint16_t>(indexPair<X>(c) + static_cast<int8_t>(c.fetchByte()));
}

template <class Core> inline void push(Core& c, uint16_t value) {
    c.sp -= 2;
    c.write16(c.sp, value);
}

template <class Core> inline uint16_t pop(Core& c) {
    uint16_t value = c.read16(c.sp);
    c.sp += 2;
    return value;
}

} // namespace tavelin
