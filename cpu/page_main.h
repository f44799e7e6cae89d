#pragma once

#include "bus/ports.h"
#include "core/run_state.h"
#include "cpu/alu.h"
#include "cpu/instructions.h"
#include "cpu/opcode_cases.h"
#include "cpu/operands.h"

#include <utility>

namespace tavelin {

// The unprefixed page, and the same page behind DD or FD (X = IX or IY). Opcode fields:
// x = bits 7-6, y = bits 5-3, z = bits 2-0; p = bits 5-4 and q = bit 3 for register pairs.
// Every instruction adds its T-states before its accesses; conditional ones add the taken
// extra once the condition is known. The program counter travels in pc, a copy of Z80.PC that
// the pass writes back at its end; it is written back early before anything that could look at
// the register file (the other pages, ports, the scheduler). Memory devices never do.

// The (HL) forms behind a prefix read a displacement and cost 8 more (LD (IX+d),n: 5 more).
template <IndexSelect X> inline constexpr TStates IndexedExtra = X == IndexSelect::HL ? 0 : 8;

// A taken JR, JR cc or DJNZ: the first part of its cost, the displacement, the last 5.
inline void relativeJump(uint16_t& pc, TStates beforeDisplacement) {
    SliceTStates += beforeDisplacement;
    auto displacement = static_cast<int8_t>(fetchByte(pc));
    SliceTStates += 5;
    pc = static_cast<uint16_t>(pc + displacement);
}

// HALT waits by running itself again, with the scheduler called after every pass; it falls
// through when anything but Running is pending.
inline void halt(uint16_t& pc) {
    SliceTStates += 4;
    if (RunState == RunStateValue::Running) --pc;
    Z80.PC = pc;
    schedulerSlice();
    pc = Z80.PC;
}

inline void prefix(IndexSelect index) {
    SliceTStates += 4;
    Z80.indexSelect = index;
    InterruptHold = true;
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
template <IndexSelect X, int Y, int Z> inline void executeLowQuarter(uint16_t& pc) {
    constexpr int P = Y >> 1;
    constexpr bool Q = Y & 1;
    if constexpr (Z == 0) {
        if constexpr (Y == 0)
            SliceTStates += 4;
        else if constexpr (Y == 1) {
            SliceTStates += 4;
            std::swap(Z80.AF, Z80.AF_);
        } else if constexpr (Y == 2) {
            if (--Z80.B != 0) {
                relativeJump(pc, 8);
            } else {
                SliceTStates += 8;
                ++pc;
            }
        } else if constexpr (Y == 3) {
            relativeJump(pc, 7);
        } else if (condition<Y - 4>()) {
            relativeJump(pc, 7);
        } else {
            SliceTStates += 7;
            ++pc;
        }
    } else if constexpr (Z == 1 && !Q) {
        SliceTStates += 10;
        pairWithSp<X, P>() = fetchWord(pc);
    } else if constexpr (Z == 1) {
        SliceTStates += 11;
        indexPair<X>() = aluAdd16(indexPair<X>(), pairWithSp<X, P>());
    } else if constexpr (Z == 2) {
        if constexpr (Y == 0 || Y == 2) {
            SliceTStates += 7;
            memWrite(Y == 0 ? Z80.BC : Z80.DE, Z80.A);
        } else if constexpr (Y == 1 || Y == 3) {
            SliceTStates += 7;
            Z80.A = memRead(Y == 1 ? Z80.BC : Z80.DE);
        } else if constexpr (Y == 4) {
            SliceTStates += 16;
            memWrite16(fetchWord(pc), indexPair<X>());
        } else if constexpr (Y == 5) {
            SliceTStates += 16;
            indexPair<X>() = memRead16(fetchWord(pc));
        } else if constexpr (Y == 6) {
            SliceTStates += 13;
            memWrite(fetchWord(pc), Z80.A);
        } else {
            SliceTStates += 13;
            Z80.A = memRead(fetchWord(pc));
        }
    } else if constexpr (Z == 3) {
        SliceTStates += 6;
        if constexpr (Q)
            --pairWithSp<X, P>();
        else
            ++pairWithSp<X, P>();
    } else if constexpr ((Z == 4 || Z == 5) && Y == 6) {
        SliceTStates += 11 + IndexedExtra<X>;
        uint16_t address = memoryOperand<X>(pc);
        uint8_t value = memRead(address);
        memWrite(address, Z == 4 ? aluIncrement(value) : aluDecrement(value));
    } else if constexpr (Z == 4) {
        SliceTStates += 4;
        reg8<X, Y>() = aluIncrement(reg8<X, Y>());
    } else if constexpr (Z == 5) {
        SliceTStates += 4;
        reg8<X, Y>() = aluDecrement(reg8<X, Y>());
    } else if constexpr (Z == 6 && Y == 6) {
        SliceTStates += X == IndexSelect::HL ? 10 : 15;
        uint16_t address = memoryOperand<X>(pc);
        memWrite(address, fetchByte(pc));
    } else if constexpr (Z == 6) {
        SliceTStates += 7;
        reg8<X, Y>() = fetchByte(pc);
    } else {
        SliceTStates += 4;
        accumulatorOp<Y>();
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
template <IndexSelect X, int Y, int Z> inline void executeHighQuarter(uint16_t& pc) {
    constexpr int P = Y >> 1;
    constexpr bool Q = Y & 1;
    if constexpr (Z == 0) {
        if (condition<Y>()) {
            SliceTStates += 11;
            pc = pop();
        } else {
            SliceTStates += 5;
        }
    } else if constexpr (Z == 1 && !Q) {
        SliceTStates += 10;
        pairWithAf<X, P>() = pop();
    } else if constexpr (Z == 1 && P == 0) {
        SliceTStates += 10;
        pc = pop();
    } else if constexpr (Z == 1 && P == 1) {
        SliceTStates += 4;
        std::swap(Z80.BC, Z80.BC_);
        std::swap(Z80.DE, Z80.DE_);
        std::swap(Z80.HL, Z80.HL_);
    } else if constexpr (Z == 1 && P == 2) {
        SliceTStates += 4;
        pc = indexPair<X>();
    } else if constexpr (Z == 1) {
        SliceTStates += 6;
        Z80.SP = indexPair<X>();
    } else if constexpr (Z == 2) {
        SliceTStates += 10;
        if (condition<Y>())
            pc = fetchWord(pc);
        else
            pc += 2;
    } else if constexpr (Z == 3 && Y == 0) {
        SliceTStates += 10;
        pc = fetchWord(pc);
    } else if constexpr (Z == 3 && Y == 1) {
        Z80.PC = pc;
        if constexpr (X == IndexSelect::HL)
            executeCbPage();
        else
            executeIndexedCbPage(indexPair<X>());
        pc = Z80.PC;
    } else if constexpr (Z == 3 && Y == 2) {
        SliceTStates += 11;
        uint8_t port = fetchByte(pc);
        Z80.PC = pc;
        SliceTStates += ioOut(port, Z80.A, Z80.A);
    } else if constexpr (Z == 3 && Y == 3) {
        SliceTStates += 11;
        uint8_t port = fetchByte(pc);
        Z80.PC = pc;
        uint16_t result = ioIn(port, Z80.A);
        Z80.A = static_cast<uint8_t>(result);
        SliceTStates += result >> 8;
    } else if constexpr (Z == 3 && Y == 4) {
        SliceTStates += 19;
        uint16_t word = memRead16(Z80.SP);
        memWrite16(Z80.SP, indexPair<X>());
        indexPair<X>() = word;
    } else if constexpr (Z == 3 && Y == 5) {
        SliceTStates += 4;
        std::swap(Z80.DE, Z80.HL);
    } else if constexpr (Z == 3) {
        SliceTStates += 4;
        Z80.IFF1 = Z80.IFF2 = Y == 7;
        InterruptHold = true;
    } else if constexpr (Z == 4) {
        if (condition<Y>()) {
            SliceTStates += 17;
            uint16_t target = fetchWord(pc);
            push(pc);
            pc = target;
        } else {
            SliceTStates += 10;
            pc += 2;
        }
    } else if constexpr (Z == 5 && !Q) {
        SliceTStates += 11;
        push(pairWithAf<X, P>());
    } else if constexpr (Z == 5 && P == 0) {
        SliceTStates += 17;
        uint16_t target = fetchWord(pc);
        push(pc);
        pc = target;
    } else if constexpr (Z == 5 && P == 1) {
        prefix(IndexSelect::IX);
    } else if constexpr (Z == 5 && P == 2) {
        Z80.PC = pc;
        executeEdPage();
        pc = Z80.PC;
    } else if constexpr (Z == 5) {
        prefix(IndexSelect::IY);
    } else if constexpr (Z == 6) {
        SliceTStates += 7;
        alu<Y>(fetchByte(pc));
    } else {
        SliceTStates += 11;
        push(pc);
        pc = Y * 8;
    }
}

// One opcode of the page. x = 1 (40-7F): LD r,r' 4, LD r,(HL) and LD (HL),r 7, 76 HALT 4.
// x = 2 (80-BF): ALU A,r 4, ALU A,(HL) 7. In LD r,(IX+d) and LD (IX+d),r, H and L stay H and L.
template <IndexSelect X, int Opcode> inline void executeMainOpcode(uint16_t& pc) {
    constexpr int Top = Opcode >> 6;
    constexpr int Y = (Opcode >> 3) & 7;
    constexpr int Z = Opcode & 7;
    if constexpr (Opcode == 0x76) {
        halt(pc);
    } else if constexpr (Top == 1 && Z == 6) {
        SliceTStates += 7 + IndexedExtra<X>;
        uint16_t address = memoryOperand<X>(pc);
        reg8<IndexSelect::HL, Y>() = memRead(address);
    } else if constexpr (Top == 1 && Y == 6) {
        SliceTStates += 7 + IndexedExtra<X>;
        uint16_t address = memoryOperand<X>(pc);
        memWrite(address, reg8<IndexSelect::HL, Z>());
    } else if constexpr (Top == 1) {
        SliceTStates += 4;
        reg8<X, Y>() = reg8<X, Z>();
    } else if constexpr (Top == 2 && Z == 6) {
        SliceTStates += 7 + IndexedExtra<X>;
        uint16_t address = memoryOperand<X>(pc);
        alu<Y>(memRead(address));
    } else if constexpr (Top == 2) {
        SliceTStates += 4;
        alu<Y>(reg8<X, Z>());
    } else if constexpr (Top == 0) {
        executeLowQuarter<X, Y, Z>(pc);
    } else {
        executeHighQuarter<X, Y, Z>(pc);
    }
}

#define TAVELIN_MAIN_CASE(n)                                                                       \
    case n: executeMainOpcode<X, n>(pc); break;

template <IndexSelect X> inline void executeMainPage(uint8_t opcode, uint16_t& pc) {
    switch (opcode) { TAVELIN_CASES_256(TAVELIN_MAIN_CASE) }
}

#undef TAVELIN_MAIN_CASE

// The unprefixed page with its dispatch jump repeated at four sites, one per class of the
// previous opcode (its bits 7-6). The host's branch predictor then knows from the site roughly
// which instruction ran before, and predicts the opcode sequences of loops far better than
// through a single jump. All sites lead to the same handlers.
inline unsigned dispatchSite(uint8_t opcode) {
    return opcode >> 6;
}

#define TAVELIN_JUMP_TO_HANDLER(n)                                                                 \
    case n:                                                                                        \
        goto handler_##n;
#define TAVELIN_DISPATCH                                                                           \
    switch (opcode) { TAVELIN_CASES_256(TAVELIN_JUMP_TO_HANDLER) }
#define TAVELIN_HANDLER(n)                                                                         \
    handler_##n : executeMainOpcode<IndexSelect::HL, n>(pc);                                       \
    return;

inline void executeUnprefixed(uint8_t opcode, unsigned site, uint16_t& pc) {
    if (site & 2) {
        if (site & 1)
            TAVELIN_DISPATCH
        else
            TAVELIN_DISPATCH
    } else {
        if (site & 1)
            TAVELIN_DISPATCH
        else
            TAVELIN_DISPATCH
    }
    TAVELIN_CASES_256(TAVELIN_HANDLER)
}

#undef TAVELIN_HANDLER
#undef TAVELIN_DISPATCH
#undef TAVELIN_JUMP_TO_HANDLER

} // namespace tavelin
