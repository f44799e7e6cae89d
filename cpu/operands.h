#pragma once

#include "bus/memory_access.h"
#include "bus/scheduler.h"
#include "cpu/flags.h"
#include "cpu/z80_state.h"

#include <cstdint>

namespace tavelin {

// Operands as the opcode fields name them. X is the index selection of the instruction: it
// turns H, L and HL into the high and low byte of IX or IY, or IX or IY itself.

// The register pair that HL stands for.
template <IndexSelect X> inline uint16_t& indexPair() {
    if constexpr (X == IndexSelect::HL)
        return Z80.HL;
    else if constexpr (X == IndexSelect::IX)
        return Z80.IX;
    else
        return Z80.IY;
}

// Register field 0-5 and 7: B C D E H L A (6 is the memory operand, see memoryOperand).
template <IndexSelect X, int Field> inline uint8_t& reg8() {
    static_assert(Field >= 0 && Field <= 7 && Field != 6);
    if constexpr (Field == 0)
        return Z80.B;
    else if constexpr (Field == 1)
        return Z80.C;
    else if constexpr (Field == 2)
        return Z80.D;
    else if constexpr (Field == 3)
        return Z80.E;
    else if constexpr (Field == 4 && X == IndexSelect::HL)
        return Z80.H;
    else if constexpr (Field == 4 && X == IndexSelect::IX)
        return Z80.IXH;
    else if constexpr (Field == 4)
        return Z80.IYH;
    else if constexpr (Field == 5 && X == IndexSelect::HL)
        return Z80.L;
    else if constexpr (Field == 5 && X == IndexSelect::IX)
        return Z80.IXL;
    else if constexpr (Field == 5)
        return Z80.IYL;
    else
        return Z80.A;
}

// Pair field of bits 5-4: BC DE HL SP.
template <IndexSelect X, int Field> inline uint16_t& pairWithSp() {
    if constexpr (Field == 0)
        return Z80.BC;
    else if constexpr (Field == 1)
        return Z80.DE;
    else if constexpr (Field == 2)
        return indexPair<X>();
    else
        return Z80.SP;
}

// Pair field of PUSH and POP: BC DE HL AF.
template <IndexSelect X, int Field> inline uint16_t& pairWithAf() {
    if constexpr (Field == 3)
        return Z80.AF;
    else
        return pairWithSp<X, Field>();
}

// Conditions of bits 5-3: NZ Z NC C PO PE P M.
template <int Condition> inline bool condition() {
    constexpr uint8_t Mask = Condition < 2   ? FlagZ
                             : Condition < 4 ? FlagC
                             : Condition < 6 ? FlagPV
                                             : FlagS;
    bool set = Z80.F & Mask;
    return Condition & 1 ? set : !set;
}

// Operand bytes at the program counter pc, which advances past them.
inline uint8_t fetchByte(uint16_t& pc) {
    return memRead(pc++);
}

inline uint16_t fetchWord(uint16_t& pc) {
    uint16_t word = memRead16(pc);
    pc += 2;
    return word;
}

inline uint8_t fetchByte() {
    return fetchByte(Z80.PC);
}

inline uint16_t fetchWord() {
    return fetchWord(Z80.PC);
}

// The address of the (HL) position: HL itself, or IX or IY plus the signed displacement that
// follows the opcode.
template <IndexSelect X> inline uint16_t memoryOperand(uint16_t& pc) {
    if constexpr (X == IndexSelect::HL)
        return Z80.HL;
    else
        return static_cast<uint16_t>(indexPair<X>() + static_cast<int8_t>(fetchByte(pc)));
}

inline void push(uint16_t value) {
    Z80.SP -= 2;
    memWrite16(Z80.SP, value);
}

inline uint16_t pop() {
    uint16_t value = memRead16(Z80.SP);
    Z80.SP += 2;
    return value;
}

} // namespace tavelin
