#pragma once

#include "cpu/flags.h"
#include "cpu/z80_state.h"

#include <cstdint>

namespace tavelin {

// Operands as the opcode fields name them. X is the index selection of the instruction: it
// turns H, L and HL into the high and low byte of IX or IY, or IX or IY itself.

// The register pair that HL stands for.
template <IndexSelect X> inline uint16_t& indexPair(Z80State& z) {
    if constexpr (X == IndexSelect::HL)
        return z.HL;
    else if constexpr (X == IndexSelect::IX)
        return z.IX;
    else
        return z.IY;
}

// Register field 0-5 and 7: B C D E H L A (6 is the memory operand, see memoryOperand).
template <IndexSelect X, int Field> inline uint8_t& reg8(Z80State& z) {
    static_assert(Field >= 0 && Field <= 7 && Field != 6);
    if constexpr (Field == 0)
        return z.B;
    else if constexpr (Field == 1)
        return z.C;
    else if constexpr (Field == 2)
        return z.D;
    else if constexpr (Field == 3)
        return z.E;
    else if constexpr (Field == 4 && X == IndexSelect::HL)
        return z.H;
    else if constexpr (Field == 4 && X == IndexSelect::IX)
        return z.IXH;
    else if constexpr (Field == 4)
        return z.IYH;
    else if constexpr (Field == 5 && X == IndexSelect::HL)
        return z.L;
    else if constexpr (Field == 5 && X == IndexSelect::IX)
        return z.IXL;
    else if constexpr (Field == 5)
        return z.IYL;
    else
        return z.A;
}

// Pair field of bits 5-4: BC DE HL SP.
template <IndexSelect X, int Field> inline uint16_t& pairWithSp(Z80State& z) {
    if constexpr (Field == 0)
        return z.BC;
    else if constexpr (Field == 1)
        return z.DE;
    else if constexpr (Field == 2)
        return indexPair<X>(z);
    else
        return z.SP;
}

// Pair field of PUSH and POP: BC DE HL AF.
template <IndexSelect X, int Field> inline uint16_t& pairWithAf(Z80State& z) {
    if constexpr (Field == 3)
        return z.AF;
    else
        return pairWithSp<X, Field>(z);
}

// Conditions of bits 5-3: NZ Z NC C PO PE P M.
template <int Condition> inline bool condition(const Z80State& z) {
    constexpr uint8_t Mask = Condition < 2   ? FlagZ
                             : Condition < 4 ? FlagC
                             : Condition < 6 ? FlagPV
                                             : FlagS;
    bool set = z.F & Mask;
    return Condition & 1 ? set : !set;
}

// The address of the (HL) position: HL itself, or IX or IY plus the signed displacement that
// follows the opcode.
template <IndexSelect X, class Core> inline uint16_t memoryOperand(Core& c) {
    if constexpr (X == IndexSelect::HL)
        return c.z.HL;
    else
        return static_cast<uint16_t>(indexPair<X>(c.z) + static_cast<int8_t>(c.fetchByte()));
}

template <class Core> inline void push(Core& c, uint16_t value) {
    c.z.SP -= 2;
    c.write16(c.z.SP, value);
}

template <class Core> inline uint16_t pop(Core& c) {
    uint16_t value = c.read16(c.z.SP);
    c.z.SP += 2;
    return value;
}

} // namespace tavelin
