#pragma once

#include "cpu/flags.h"

#include <array>
#include <cstdint>

namespace tavelin {

// Arithmetic and logic on the accumulator and the flags, which the processor core holds (c.a and
// c.f), with the flags each operation leaves.
//
// | operation        | S Z 5 3      | H                      | P/V        | N | C          |
// |------------------|--------------|------------------------|------------|---|------------|
// | ADD, ADC         | result       | carry out of bit 3     | overflow   | 0 | carry      |
// | SUB, SBC, CP     | difference   | bit 4 of A^v^result    | overflow   | 1 | borrow     |
// | AND              | result       | 1                      | parity     | 0 | 0          |
// | XOR, OR          | result       | 0                      | parity     | 0 | 0          |
// | INC              | result       | result & 0x0F == 0     | result 80  | 0 | unchanged  |
// | DEC              | result       | operand & 0x0F == 0    | operand 80 | 1 | unchanged  |

template <class Core> inline void aluAdd(Core& c, uint8_t value, unsigned carry) {
    unsigned a = c.a;
    unsigned sum = a + value + carry;
    auto result = static_cast<uint8_t>(sum);
    c.f = static_cast<uint8_t>(flagsSz53(result) | ((a ^ value ^ sum) & FlagH) |
                               ((~(a ^ value) & (a ^ sum) & 0x80) >> 5) | (sum >> 8));
    c.a = result;
}

template <class Core> inline uint8_t aluSubtract(Core& c, uint8_t value, unsigned carry) {
    unsigned a = c.a;
    unsigned difference = a - value - carry;
    auto result = static_cast<uint8_t>(difference);
    c.f = static_cast<uint8_t>(flagsSz53(result) | ((a ^ value ^ difference) & FlagH) |
                               (((a ^ value) & (a ^ difference) & 0x80) >> 5) | FlagN |
                               ((difference >> 8) & FlagC));
    return result;
}

template <class Core> inline void aluAnd(Core& c, uint8_t value) {
    c.a &= value;
    c.f = static_cast<uint8_t>(flagsSz53p(c.a) | FlagH);
}

template <class Core> inline void aluXor(Core& c, uint8_t value) {
    c.a ^= value;
    c.f = flagsSz53p(c.a);
}

template <class Core> inline void aluOr(Core& c, uint8_t value) {
    c.a |= value;
    c.f = flagsSz53p(c.a);
}

// The eight operations of bits 5-3 in 80-BF and C6-FE: ADD ADC SUB SBC AND XOR OR CP.
template <int Operation, class Core> inline void alu(Core& c, uint8_t value) {
    if constexpr (Operation == 0)
        aluAdd(c, value, 0);
    else if constexpr (Operation == 1)
        aluAdd(c, value, c.f & FlagC);
    else if constexpr (Operation == 2)
        c.a = aluSubtract(c, value, 0);
    else if constexpr (Operation == 3)
        c.a = aluSubtract(c, value, c.f & FlagC);
    else if constexpr (Operation == 4)
        aluAnd(c, value);
    else if constexpr (Operation == 5)
        aluXor(c, value);
    else if constexpr (Operation == 6)
        aluOr(c, value);
    else
        aluSubtract(c, value, 0); // CP: flags of the difference, A unchanged
}

// The flags of INC and DEC but C, by result byte. For DEC, an operand with low digit 0 leaves a
// result with low digit F, and operand 80 leaves 7F.
inline constexpr std::array<uint8_t, 256> IncrementFlags = [] {
    std::array<uint8_t, 256> table{};
    for (int result = 0; result < 256; ++result)
        table[result] = static_cast<uint8_t>(
            Sz53Table[result] | ((result & 0x0F) == 0 ? FlagH : 0) | (result == 0x80 ? FlagPV : 0));
    return table;
}();

inline constexpr std::array<uint8_t, 256> DecrementFlags = [] {
    std::array<uint8_t, 256> table{};
    for (int result = 0; result < 256; ++result)
        table[result] =
            static_cast<uint8_t>(Sz53Table[result] | FlagN | ((result & 0x0F) == 0x0F ? FlagH : 0) |
                                 (result == 0x7F ? FlagPV : 0));
    return table;
}();

template <class Core> inline uint8_t aluIncrement(Core& c, uint8_t value) {
    auto result = static_cast<uint8_t>(value + 1);
    c.f = static_cast<uint8_t>((c.f & FlagC) | IncrementFlags[result]);
    return result;
}

template <class Core> inline uint8_t aluDecrement(Core& c, uint8_t value) {
    auto result = static_cast<uint8_t>(value - 1);
    c.f = static_cast<uint8_t>((c.f & FlagC) | DecrementFlags[result]);
    return result;
}

// 16-bit arithmetic. ADD keeps S, Z and P/V; all three take bits 5 and 3 from the high byte of
// the result and H from the carry or borrow across bit 11.
template <class Core> inline uint16_t aluAdd16(Core& c, uint16_t a, uint16_t value) {
    unsigned sum = a + value;
    c.f = static_cast<uint8_t>((c.f & (FlagS | FlagZ | FlagPV)) | ((sum >> 8) & Flags53) |
                               (((a ^ value ^ sum) >> 8) & FlagH) | (sum >> 16));
    return static_cast<uint16_t>(sum);
}

template <class Core> inline uint16_t aluAdc16(Core& c, uint16_t a, uint16_t value) {
    unsigned sum = a + value + (c.f & FlagC);
    auto result = static_cast<uint16_t>(sum);
    c.f = static_cast<uint8_t>(((result >> 8) & (FlagS | Flags53)) | (result == 0 ? FlagZ : 0) |
                               (((a ^ value ^ sum) >> 8) & FlagH) |
                               ((~(a ^ value) & (a ^ sum) & 0x8000) >> 13) | (sum >> 16));
    return result;
}

template <class Core> inline uint16_t aluSbc16(Core& c, uint16_t a, uint16_t value) {
    unsigned difference = a - value - (c.f & FlagC);
    auto result = static_cast<uint16_t>(difference);
    c.f = static_cast<uint8_t>(((result >> 8) & (FlagS | Flags53)) | (result == 0 ? FlagZ : 0) |
                               (((a ^ value ^ difference) >> 8) & FlagH) |
                               (((a ^ value) & (a ^ difference) & 0x8000) >> 13) | FlagN |
                               ((difference >> 16) & FlagC));
    return result;
}

// DAA: the correction follows from the low and high digit of A and the incoming H, C and N.
template <class Core> inline void aluDecimalAdjust(Core& c) {
    unsigned a = c.a;
    uint8_t flags = c.f;
    unsigned correction = 0;
    if ((flags & FlagH) || (a & 0x0F) > 9) correction = 0x06;
    if ((flags & FlagC) || (a & 0xF0) > 0x90) correction |= 0x60;
    unsigned carry = flags & FlagC;
    unsigned half;
    unsigned result;
    if (!(flags & FlagN)) {
        if (a > 0x90 && (a & 0x0F) > 9) correction |= 0x60;
        result = a + correction;
        carry |= result > 0xFF ? FlagC : 0;
        half = (a & 0x0F) + (correction & 0x0F) > 0x0F ? FlagH : 0;
    } else {
        result = a - correction;
        carry |= a < correction ? FlagC : 0;
        half = (a & 0x0F) < (correction & 0x0F) ? FlagH : 0;
    }
    c.a = static_cast<uint8_t>(result);
    c.f = static_cast<uint8_t>(flagsSz53p(c.a) | half | (flags & FlagN) | carry);
}

// The accumulator rotates RLCA, RRCA, RLA, RRA and CPL, SCF, CCF keep S, Z and P/V; bits 5 and 3
// come from A (after the operation).
inline constexpr uint8_t FlagsKeptByAccumulatorOps = FlagS | FlagZ | FlagPV;

template <class Core> inline void accumulatorRotated(Core& c, uint8_t value, unsigned carry) {
    c.a = value;
    c.f = static_cast<uint8_t>((c.f & FlagsKeptByAccumulatorOps) | (value & Flags53) | carry);
}

// Bits 5-3 of 07-3F: RLCA RRCA RLA RRA DAA CPL SCF CCF.
template <int Operation, class Core> inline void accumulatorOp(Core& c) {
    unsigned a = c.a;
    unsigned carryIn = c.f & FlagC;
    if constexpr (Operation == 0)
        accumulatorRotated(c, static_cast<uint8_t>(a << 1 | a >> 7), a >> 7);
    else if constexpr (Operation == 1)
        accumulatorRotated(c, static_cast<uint8_t>(a >> 1 | a << 7), a & 1);
    else if constexpr (Operation == 2)
        accumulatorRotated(c, static_cast<uint8_t>(a << 1 | carryIn), a >> 7);
    else if constexpr (Operation == 3)
        accumulatorRotated(c, static_cast<uint8_t>(a >> 1 | carryIn << 7), a & 1);
    else if constexpr (Operation == 4)
        aluDecimalAdjust(c);
    else if constexpr (Operation == 5) {
        c.a = static_cast<uint8_t>(~a);
        c.f = static_cast<uint8_t>((c.f & (FlagsKeptByAccumulatorOps | FlagC)) | (c.a & Flags53) |
                                   FlagH | FlagN);
    } else if constexpr (Operation == 6)
        c.f = static_cast<uint8_t>((c.f & FlagsKeptByAccumulatorOps) | (a & Flags53) | FlagC);
    else
        c.f = static_cast<uint8_t>((c.f & FlagsKeptByAccumulatorOps) | (a & Flags53) |
                                   (carryIn ? FlagH : 0) | (carryIn ^ FlagC));
}

// CB shifts, kinds 0-7 of bits 5-3: RLC RRC RL RR SLA SRA SLL SRL. S, Z, 5, 3 and parity from
// the result, H = N = 0, C the bit shifted out. SLL shifts a 1 into bit 0.
template <int Kind, class Core> inline uint8_t shift(Core& c, uint8_t value) {
    unsigned v = value;
    unsigned carryIn = c.f & FlagC;
    unsigned result;
    unsigned carry;
    if constexpr (Kind == 0)
        result = v << 1 | v >> 7, carry = v >> 7;
    else if constexpr (Kind == 1)
        result = v >> 1 | v << 7, carry = v & 1;
    else if constexpr (Kind == 2)
        result = v << 1 | carryIn, carry = v >> 7;
    else if constexpr (Kind == 3)
        result = v >> 1 | carryIn << 7, carry = v & 1;
    else if constexpr (Kind == 4)
        result = v << 1, carry = v >> 7;
    else if constexpr (Kind == 5)
        result = v >> 1 | (v & 0x80), carry = v & 1;
    else if constexpr (Kind == 6)
        result = v << 1 | 1, carry = v >> 7;
    else
        result = v >> 1, carry = v & 1;
    auto byte = static_cast<uint8_t>(result);
    c.f = static_cast<uint8_t>(flagsSz53p(byte) | carry);
    return byte;
}

// BIT b,v: Z and P/V set when the bit is 0, S always 0, bits 5 and 3 from v, H = 1.
template <class Core> inline void bitTest(Core& c, int bit, uint8_t value) {
    uint8_t zero = (value >> bit) & 1 ? 0 : FlagZ | FlagPV;
    c.f = static_cast<uint8_t>((c.f & FlagC) | (value & Flags53) | FlagH | zero);
}

} // namespace tavelin
