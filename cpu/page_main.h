#pragma once

#include "cpu/alu.h"
#include "cpu/opcode_cases.h"
#include "cpu/operands.h"
#include "cpu/page_cb.h"
#include "cpu/page_ed.h"

#include <utility>

namespace tavelin {

// The unprefixed page, and the same page behind DD or FD (X = IX or IY). Opcode fields:
// x = bits 7-6, y = bits 5-3, z = bits 2-0; p = bits 5-4 and q = bit 3 for register pairs.
// Every instruction adds its T-states before its accesses; conditional ones add the taken
// extra once the condition is known. The program counter travels in pc, a copy of z.PC that
// the pass writes back at its end; it is written back early before anything that could look at
// the register file (the other pages, ports, the scheduler). Memory devices never do.

// The (HL) forms behind a prefix read a displacement and cost 8 more (LD (IX+d),n: 5 more).
template <IndexSelect X> inline constexpr TStates IndexedExtra = X == IndexSelect::HL ? 0 : 8;

// A taken JR, JR cc or DJNZ: the first part of its cost, the displacement, the last 5.
template <class Bus> inline void relativeJump(Bus& b, uint16_t& pc, TStates beforeDisplacement) {
    Z80State& z = b.z80();
    z.sliceTStates += beforeDisplacement;
    auto displacement = static_cast<int8_t>(fetchByte(b, pc));
    z.sliceTStates += 5;
    pc = static_cast<uint16_t>(pc + displacement);
}

// HALT waits by running itself again, with the scheduler called after every pass; it falls
// through when any signal is pending.
template <class Bus> inline void halt(Bus& b, uint16_t& pc) {
    Z80State& z = b.z80();
    z.sliceTStates += 4;
    if (!b.signals().pending) --pc;
    z.PC = pc;
    b.endSlice();
    pc = z.PC;
}

inline void prefix(Z80State& z, IndexSelect index) {
    z.sliceTStates += 4;
    z.indexSelect = index;
    z.interruptHold = true;
}

// x = 0: 00-3F.
// | z | y                | instruction                          | T-states          |
// |---|------------------|--------------------------------------|-------------------|
// | 0 | 0 1 2 3 4-7      | NOP, EX AF,AF', DJNZ, JR, JR cc      | 4 4 13/8 12 12/7  |
// | 1 | q=0 / q=1        | LD rr,nn / ADD HL,rr                 | 10 / 11           |
// | 2 | 0-7              | LD (BC),A LD A,(BC) LD (DE),A        | 7 7 7 7           |
// |   |                  | LD A,(DE) LD (nn),HL LD HL,(nn)      | 16 16             |
// |   |                  | LD (nn),A LD A,(nn)                  | 13 13             |
// | 3 | q=0 / q=1        | INC rr / DEC rr                      | 6                 |
// | 4 | r / (HL)         | INC                                  | 4 / 11            |
// | 5 | r / (HL)         | DEC                                  | 4 / 11            |
// | 6 | r / (HL)         | LD r,n / LD (HL),n                   | 7 / 10            |
// | 7 | 0-7              | RLCA RRCA RLA RRA DAA CPL SCF CCF    | 4                 |
template <IndexSelect X, int Y, int Z, class Bus>
inline void executeLowQuarter(Bus& b, uint16_t& pc) {
    Z80State& z = b.z80();
    constexpr int P = Y >> 1;
    constexpr bool Q = Y & 1;
    if constexpr (Z == 0) {
        if constexpr (Y == 0)
            z.sliceTStates += 4;
        else if constexpr (Y == 1) {
            z.sliceTStates += 4;
            std::swap(z.AF, z.AF_);
        } else if constexpr (Y == 2) {
            if (--z.B != 0) {
                relativeJump(b, pc, 8);
            } else {
                z.sliceTStates += 8;
                ++pc;
            }
        } else if constexpr (Y == 3) {
            relativeJump(b, pc, 7);
        } else if (condition<Y - 4>(z)) {
            relativeJump(b, pc, 7);
        } else {
            z.sliceTStates += 7;
            ++pc;
        }
    } else if constexpr (Z == 1 && !Q) {
        z.sliceTStates += 10;
        pairWithSp<X, P>(z) = fetchWord(b, pc);
    } else if constexpr (Z == 1) {
        z.sliceTStates += 11;
        indexPair<X>(z) = aluAdd16(z, indexPair<X>(z), pairWithSp<X, P>(z));
    } else if constexpr (Z == 2) {
        if constexpr (Y == 0 || Y == 2) {
            z.sliceTStates += 7;
            b.write(Y == 0 ? z.BC : z.DE, z.A);
        } else if constexpr (Y == 1 || Y == 3) {
            z.sliceTStates += 7;
            z.A = b.read(Y == 1 ? z.BC : z.DE);
        } else if constexpr (Y == 4) {
            z.sliceTStates += 16;
            b.write16(fetchWord(b, pc), indexPair<X>(z));
        } else if constexpr (Y == 5) {
            z.sliceTStates += 16;
            indexPair<X>(z) = b.read16(fetchWord(b, pc));
        } else if constexpr (Y == 6) {
            z.sliceTStates += 13;
            b.write(fetchWord(b, pc), z.A);
        } else {
            z.sliceTStates += 13;
            z.A = b.read(fetchWord(b, pc));
        }
    } else if constexpr (Z == 3) {
        z.sliceTStates += 6;
        if constexpr (Q)
            --pairWithSp<X, P>(z);
        else
            ++pairWithSp<X, P>(z);
    } else if constexpr ((Z == 4 || Z == 5) && Y == 6) {
        z.sliceTStates += 11 + IndexedExtra<X>;
        uint16_t address = memoryOperand<X>(b, pc);
        uint8_t value = b.read(address);
        b.write(address, Z == 4 ? aluIncrement(z, value) : aluDecrement(z, value));
    } else if constexpr (Z == 4) {
        z.sliceTStates += 4;
        reg8<X, Y>(z) = aluIncrement(z, reg8<X, Y>(z));
    } else if constexpr (Z == 5) {
        z.sliceTStates += 4;
        reg8<X, Y>(z) = aluDecrement(z, reg8<X, Y>(z));
    } else if constexpr (Z == 6 && Y == 6) {
        z.sliceTStates += X == IndexSelect::HL ? 10 : 15;
        uint16_t address = memoryOperand<X>(b, pc);
        b.write(address, fetchByte(b, pc));
    } else if constexpr (Z == 6) {
        z.sliceTStates += 7;
        reg8<X, Y>(z) = fetchByte(b, pc);
    } else {
        z.sliceTStates += 4;
        accumulatorOp<Y>(z);
    }
}

// x = 3: C0-FF.
// | z | y / p,q          | instruction                              | T-states        |
// |---|------------------|------------------------------------------|-----------------|
// | 0 | cc               | RET cc                                   | 11/5            |
// | 1 | q=0 / p=0 1 2 3  | POP qq / RET, EXX, JP (HL), LD SP,HL     | 10 / 10 4 4 6   |
// | 2 | cc               | JP cc,nn (operand skipped unread)        | 10              |
// | 3 | 0-7              | JP nn, CB, OUT (n),A, IN A,(n),          | 10 - 11 11      |
// |   |                  | EX (SP),HL, EX DE,HL, DI, EI             | 19 4 4 4        |
// | 4 | cc               | CALL cc,nn                               | 17/10           |
// | 5 | q=0 / p=0 1 2 3  | PUSH qq / CALL nn, DD, ED, FD            | 11 / 17 4 - 4   |
// | 6 | 0-7              | ALU A,n                                  | 7               |
// | 7 | 0-7              | RST y * 8                                | 11              |
template <IndexSelect X, int Y, int Z, class Bus>
inline void executeHighQuarter(Bus& b, uint16_t& pc) {
    Z80State& z = b.z80();
    constexpr int P = Y >> 1;
    constexpr bool Q = Y & 1;
    if constexpr (Z == 0) {
        if (condition<Y>(z)) {
            z.sliceTStates += 11;
            pc = pop(b);
        } else {
            z.sliceTStates += 5;
        }
    } else if constexpr (Z == 1 && !Q) {
        z.sliceTStates += 10;
        pairWithAf<X, P>(z) = pop(b);
    } else if constexpr (Z == 1 && P == 0) {
        z.sliceTStates += 10;
        pc = pop(b);
    } else if constexpr (Z == 1 && P == 1) {
        z.sliceTStates += 4;
        std::swap(z.BC, z.BC_);
        std::swap(z.DE, z.DE_);
        std::swap(z.HL, z.HL_);
    } else if constexpr (Z == 1 && P == 2) {
        z.sliceTStates += 4;
        pc = indexPair<X>(z);
    } else if constexpr (Z == 1) {
        z.sliceTStates += 6;
        z.SP = indexPair<X>(z);
    } else if constexpr (Z == 2) {
        z.sliceTStates += 10;
        if (condition<Y>(z))
            pc = fetchWord(b, pc);
        else
            pc += 2;
    } else if constexpr (Z == 3 && Y == 0) {
        z.sliceTStates += 10;
        pc = fetchWord(b, pc);
    } else if constexpr (Z == 3 && Y == 1) {
        z.PC = pc;
        if constexpr (X == IndexSelect::HL)
            executeCbPage(b);
        else
            executeIndexedCbPage(b, indexPair<X>(z));
        pc = z.PC;
    } else if constexpr (Z == 3 && Y == 2) {
        z.sliceTStates += 11;
        uint8_t port = fetchByte(b, pc);
        z.PC = pc;
        z.sliceTStates += b.out(port, z.A, z.A);
    } else if constexpr (Z == 3 && Y == 3) {
        z.sliceTStates += 11;
        uint8_t port = fetchByte(b, pc);
        z.PC = pc;
        uint16_t result = b.in(port, z.A);
        z.A = static_cast<uint8_t>(result);
        z.sliceTStates += result >> 8;
    } else if constexpr (Z == 3 && Y == 4) {
        z.sliceTStates += 19;
        uint16_t word = b.read16(z.SP);
        b.write16(z.SP, indexPair<X>(z));
        indexPair<X>(z) = word;
    } else if constexpr (Z == 3 && Y == 5) {
        z.sliceTStates += 4;
        std::swap(z.DE, z.HL);
    } else if constexpr (Z == 3) {
        z.sliceTStates += 4;
        z.IFF1 = z.IFF2 = Y == 7;
        z.interruptHold = true;
    } else if constexpr (Z == 4) {
        if (condition<Y>(z)) {
            z.sliceTStates += 17;
            uint16_t target = fetchWord(b, pc);
            push(b, pc);
            pc = target;
        } else {
            z.sliceTStates += 10;
            pc += 2;
        }
    } else if constexpr (Z == 5 && !Q) {
        z.sliceTStates += 11;
        push(b, pairWithAf<X, P>(z));
    } else if constexpr (Z == 5 && P == 0) {
        z.sliceTStates += 17;
        uint16_t target = fetchWord(b, pc);
        push(b, pc);
        pc = target;
    } else if constexpr (Z == 5 && P == 1) {
        prefix(z, IndexSelect::IX);
    } else if constexpr (Z == 5 && P == 2) {
        z.PC = pc;
        executeEdPage(b);
        pc = z.PC;
    } else if constexpr (Z == 5) {
        prefix(z, IndexSelect::IY);
    } else if constexpr (Z == 6) {
        z.sliceTStates += 7;
        alu<Y>(z, fetchByte(b, pc));
    } else {
        z.sliceTStates += 11;
        push(b, pc);
        pc = Y * 8;
    }
}

// One opcode of the page. x = 1 (40-7F): LD r,r' 4, LD r,(HL) and LD (HL),r 7, 76 HALT 4.
// x = 2 (80-BF): ALU A,r 4, ALU A,(HL) 7. In LD r,(IX+d) and LD (IX+d),r, H and L stay H and L.
template <IndexSelect X, int Opcode, class Bus>
inline void executeMainOpcode(Bus& b, uint16_t& pc) {
    Z80State& z = b.z80();
    constexpr int Top = Opcode >> 6;
    constexpr int Y = (Opcode >> 3) & 7;
    constexpr int Z = Opcode & 7;
    if constexpr (Opcode == 0x76) {
        halt(b, pc);
    } else if constexpr (Top == 1 && Z == 6) {
        z.sliceTStates += 7 + IndexedExtra<X>;
        uint16_t address = memoryOperand<X>(b, pc);
        reg8<IndexSelect::HL, Y>(z) = b.read(address);
    } else if constexpr (Top == 1 && Y == 6) {
        z.sliceTStates += 7 + IndexedExtra<X>;
        uint16_t address = memoryOperand<X>(b, pc);
        b.write(address, reg8<IndexSelect::HL, Z>(z));
    } else if constexpr (Top == 1) {
        z.sliceTStates += 4;
        reg8<X, Y>(z) = reg8<X, Z>(z);
    } else if constexpr (Top == 2 && Z == 6) {
        z.sliceTStates += 7 + IndexedExtra<X>;
        uint16_t address = memoryOperand<X>(b, pc);
        alu<Y>(z, b.read(address));
    } else if constexpr (Top == 2) {
        z.sliceTStates += 4;
        alu<Y>(z, reg8<X, Z>(z));
    } else if constexpr (Top == 0) {
        executeLowQuarter<X, Y, Z>(b, pc);
    } else {
        executeHighQuarter<X, Y, Z>(b, pc);
    }
}

#define TAVELIN_MAIN_CASE(n)                                                                       \
    case n: executeMainOpcode<X, n>(b, pc); break;

template <IndexSelect X, class Bus>
inline void executeMainPage(Bus& b, uint8_t opcode, uint16_t& pc) {
    switch (opcode) { TAVELIN_CASES_256(TAVELIN_MAIN_CASE) }
}

#undef TAVELIN_MAIN_CASE

} // namespace tavelin
