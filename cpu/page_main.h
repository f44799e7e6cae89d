#pragma once

#include "cpu/alu.h"
#include "cpu/opcode_cases.h"
#include "cpu/operands.h"
#include "cpu/page_cb.h"
#include "cpu/page_ed.h"
#include "cpu/signals.h"

#include <utility>

namespace tavelin {

// The unprefixed page, and the same page behind DD or FD (X = IX or IY). Opcode fields:
// x = bits 7-6, y = bits 5-3, z = bits 2-0; p = bits 5-4 and q = bit 3 for register pairs.
// Every instruction adds its T-states before its accesses; conditional ones add the taken
// extra once the condition is known. The code runs on the processor core (cpu/z80_core.h),
// which holds the program counter, the T-state count and the registers A, F, BC, DE, HL and
// SP.

// The (HL) forms behind a prefix read a displacement and cost 8 more (LD (IX+d),n: 5 more).
template <IndexSelect X> inline constexpr TStates IndexedExtra = X == IndexSelect::HL ? 0 : 8;

// A taken JR, JR cc or DJNZ: the first part of its cost, the displacement, the last 5.
template <class Core> inline void relativeJump(Core& c, TStates beforeDisplacement) {
    c.addTStates(beforeDisplacement);
    auto displacement = static_cast<int8_t>(c.fetchByte());
    c.addTStates(5);
    c.pc = static_cast<uint16_t>(c.pc + displacement);
}

// HALT waits by running itself again; it falls through when any signal is pending but an
// interrupt request with interrupts disabled, which the loop drops. While it waits the processor
// executes internal NOPs of 4 T-states, each an opcode fetch that counts in R: the pass runs at
// once all those that end before the slice does, so that the slice ends at the T-state at which
// the NOPs one by one would have ended it. Nothing but the end of a slice raises a signal while
// the processor waits.
template <class Core> inline void halt(Core& c) {
    c.addTStates(4);
    uint8_t pending = c.signals().pending;
    if (!c.z.IFF1) pending &= static_cast<uint8_t>(~SignalInterrupt);
    if (pending) return;
    --c.pc;
    TStates t = c.t();
    TStates nops = t > SliceThreshold ? 0 : (SliceThreshold + 4 - t) / 4;
    c.addTStates(4 * nops);
    c.refresh += nops;
    c.z.haltWaitTStates = 4 * nops;
}

template <class Core> inline void prefix(Core& c, IndexSelect index) {
    c.addTStates(4);
    c.z.indexSelect = index;
    c.z.interruptHold = true;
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
template <IndexSelect X, int Y, int Z, class Core> inline void executeLowQuarter(Core& c) {
    Z80State& z = c.z;
    constexpr int P = Y >> 1;
    constexpr bool Q = Y & 1;
    if constexpr (Z == 0) {
        if constexpr (Y == 0)
            c.addTStates(4);
        else if constexpr (Y == 1) {
            c.addTStates(4);
            uint16_t af = c.af();
            c.setAf(z.AF_);
            z.AF_ = af;
        } else if constexpr (Y == 2) {
            decrementB(c);
            if (c.b() != 0) {
                relativeJump(c, 8);
            } else {
                c.addTStates(8);
                ++c.pc;
            }
        } else if constexpr (Y == 3) {
            relativeJump(c, 7);
        } else if (condition<Y - 4>(c)) {
            relativeJump(c, 7);
        } else {
            c.addTStates(7);
            ++c.pc;
        }
    } else if constexpr (Z == 1 && !Q) {
        c.addTStates(10);
        pairWithSp<X, P>(c) = c.fetchWord();
    } else if constexpr (Z == 1) {
        c.addTStates(11);
        indexPair<X>(c) = aluAdd16(c, indexPair<X>(c), pairWithSp<X, P>(c));
    } else if constexpr (Z == 2) {
        if constexpr (Y == 0 || Y == 2) {
            c.addTStates(7);
            c.write(Y == 0 ? c.bc : c.de, c.a);
        } else if constexpr (Y == 1 || Y == 3) {
            c.addTStates(7);
            c.a = c.read(Y == 1 ? c.bc : c.de);
        } else if constexpr (Y == 4) {
            c.addTStates(16);
            c.write16(c.fetchWord(), indexPair<X>(c));
        } else if constexpr (Y == 5) {
            c.addTStates(16);
            indexPair<X>(c) = c.read16(c.fetchWord());
        } else if constexpr (Y == 6) {
            c.addTStates(13);
            c.write(c.fetchWord(), c.a);
        } else {
            c.addTStates(13);
            c.a = c.read(c.fetchWord());
        }
    } else if constexpr (Z == 3) {
        c.addTStates(6);
        if constexpr (Q)
            --pairWithSp<X, P>(c);
        else
            ++pairWithSp<X, P>(c);
    } else if constexpr ((Z == 4 || Z == 5) && Y == 6) {
        c.addTStates(11 + IndexedExtra<X>);
        uint16_t address = memoryOperand<X>(c);
        uint8_t value = c.read(address);
        c.write(address, Z == 4 ? aluIncrement(c, value) : aluDecrement(c, value));
    } else if constexpr (Z == 4) {
        c.addTStates(4);
        setReg8<X, Y>(c, aluIncrement(c, reg8<X, Y>(c)));
    } else if constexpr (Z == 5) {
        c.addTStates(4);
        setReg8<X, Y>(c, aluDecrement(c, reg8<X, Y>(c)));
    } else if constexpr (Z == 6 && Y == 6) {
        c.addTStates(X == IndexSelect::HL ? 10 : 15);
        uint16_t address = memoryOperand<X>(c);
        c.write(address, c.fetchByte());
    } else if constexpr (Z == 6) {
        c.addTStates(7);
        setReg8<X, Y>(c, c.fetchByte());
    } else {
        c.addTStates(4);
        accumulatorOp<Y>(c);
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
template <IndexSelect X, int Y, int Z, class Core> inline void executeHighQuarter(Core& c) {
    Z80State& z = c.z;
    constexpr int P = Y >> 1;
    constexpr bool Q = Y & 1;
    if constexpr (Z == 0) {
        if (condition<Y>(c)) {
            c.addTStates(11);
            c.pc = pop(c);
        } else {
            c.addTStates(5);
        }
    } else if constexpr (Z == 1 && !Q) {
        c.addTStates(10);
        setPairWithAf<X, P>(c, pop(c));
    } else if constexpr (Z == 1 && P == 0) {
        c.addTStates(10);
        c.pc = pop(c);
    } else if constexpr (Z == 1 && P == 1) {
        c.addTStates(4);
        std::swap(c.bc, z.BC_);
        std::swap(c.de, z.DE_);
        std::swap(c.hl, z.HL_);
    } else if constexpr (Z == 1 && P == 2) {
        c.addTStates(4);
        c.pc = indexPair<X>(c);
    } else if constexpr (Z == 1) {
        c.addTStates(6);
        c.sp = indexPair<X>(c);
    } else if constexpr (Z == 2) {
        c.addTStates(10);
        if (condition<Y>(c))
            c.pc = c.fetchWord();
        else
            c.pc += 2;
    } else if constexpr (Z == 3 && Y == 0) {
        c.addTStates(10);
        c.pc = c.fetchWord();
    } else if constexpr (Z == 3 && Y == 1) {
        if constexpr (X == IndexSelect::HL)
            executeCbPage(c);
        else
            executeIndexedCbPage(c, indexPair<X>(c));
    } else if constexpr (Z == 3 && Y == 2) {
        c.addTStates(11);
        uint8_t port = c.fetchByte();
        c.out(port, c.a, c.a);
    } else if constexpr (Z == 3 && Y == 3) {
        c.addTStates(11);
        uint8_t port = c.fetchByte();
        c.a = c.in(port, c.a);
    } else if constexpr (Z == 3 && Y == 4) {
        c.addTStates(19);
        uint16_t word = c.read16(c.sp);
        c.write16(c.sp, indexPair<X>(c));
        indexPair<X>(c) = word;
    } else if constexpr (Z == 3 && Y == 5) {
        c.addTStates(4);
        std::swap(c.de, c.hl);
    } else if constexpr (Z == 3) {
        c.addTStates(4);
        z.IFF1 = z.IFF2 = Y == 7;
        z.interruptHold = true;
    } else if constexpr (Z == 4) {
        if (condition<Y>(c)) {
            c.addTStates(17);
            uint16_t target = c.fetchWord();
            push(c, c.pc);
            c.pc = target;
        } else {
            c.addTStates(10);
            c.pc += 2;
        }
    } else if constexpr (Z == 5 && !Q) {
        c.addTStates(11);
        push(c, pairWithAf<X, P>(c));
    } else if constexpr (Z == 5 && P == 0) {
        c.addTStates(17);
        uint16_t target = c.fetchWord();
        push(c, c.pc);
        c.pc = target;
    } else if constexpr (Z == 5 && P == 1) {
        prefix(c, IndexSelect::IX);
    } else if constexpr (Z == 5 && P == 2) {
        executeEdPage(c);
    } else if constexpr (Z == 5) {
        prefix(c, IndexSelect::IY);
    } else if constexpr (Z == 6) {
        c.addTStates(7);
        alu<Y>(c, c.fetchByte());
    } else {
        c.addTStates(11);
        push(c, c.pc);
        c.pc = Y * 8;
    }
}

// One opcode of the page. x = 1 (40-7F): LD r,r' 4, LD r,(HL) and LD (HL),r 7, 76 HALT 4.
// x = 2 (80-BF): ALU A,r 4, ALU A,(HL) 7. In LD r,(IX+d) and LD (IX+d),r, H and L stay H and L.
template <IndexSelect X, int Opcode, class Core> inline void executeMainOpcode(Core& c) {
    constexpr int Top = Opcode >> 6;
    constexpr int Y = (Opcode >> 3) & 7;
    constexpr int Z = Opcode & 7;
    if constexpr (Opcode == 0x76) {
        halt(c);
    } else if constexpr (Top == 1 && Z == 6) {
        c.addTStates(7 + IndexedExtra<X>);
        uint16_t address = memoryOperand<X>(c);
        setReg8<IndexSelect::HL, Y>(c, c.read(address));
    } else if constexpr (Top == 1 && Y == 6) {
        c.addTStates(7 + IndexedExtra<X>);
        uint16_t address = memoryOperand<X>(c);
        c.write(address, reg8<IndexSelect::HL, Z>(c));
    } else if constexpr (Top == 1) {
        c.addTStates(4);
        setReg8<X, Y>(c, reg8<X, Z>(c));
    } else if constexpr (Top == 2 && Z == 6) {
        c.addTStates(7 + IndexedExtra<X>);
        uint16_t address = memoryOperand<X>(c);
        alu<Y>(c, c.read(address));
    } else if constexpr (Top == 2) {
        c.addTStates(4);
        alu<Y>(c, reg8<X, Z>(c));
    } else if constexpr (Top == 0) {
        executeLowQuarter<X, Y, Z>(c);
    } else {
        executeHighQuarter<X, Y, Z>(c);
    }
}

#define TAVELIN_MAIN_CASE(n)                                                                       \
    case n: executeMainOpcode<X, n>(c); break;

template <IndexSelect X, class Core> inline void executeMainPage(Core& c, uint8_t opcode) {
    switch (opcode) { TAVELIN_CASES_256(TAVELIN_MAIN_CASE) }
}

#undef TAVELIN_MAIN_CASE

} // namespace tavelin
