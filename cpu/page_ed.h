#pragma once

#include "cpu/alu.h"
#include "cpu/opcode_cases.h"
#include "cpu/operands.h"

namespace tavelin {

// ED page. The ED byte counts as a fetch; a DD or FD before ED has no effect on it. Costs
// include the ED byte; IN and OUT add their port's wait T-states after the access. The port
// of the (C) forms has C as its low byte and B as its high byte.
// | opcode (z = bits 2-0)   | instruction                              | T-states          |
// |-------------------------|------------------------------------------|-------------------|
// | 40-78 z=0               | IN r,(C) (70: flags only)                | 12 + wait         |
// | 41-79 z=1               | OUT (C),r (71: OUT (C),0)                | 12 + wait         |
// | 42-72 z=2 / 4A-7A z=2   | SBC HL,rr / ADC HL,rr                    | 15                |
// | 43-73 z=3 / 4B-7B z=3   | LD (nn),rr / LD rr,(nn)                  | 20                |
// | 44-7C z=4               | NEG                                      | 8                 |
// | 45 / 4D / 55-7D z=5     | RETN (IFF1 = IFF2) / RETI / return       | 14                |
// | 46-7E z=6               | IM: ImCode = bits 4-3                    | 8                 |
// | 47 4F 57 5F             | LD I,A  LD R,A  LD A,I  LD A,R           | 9                 |
// | 67 6F                   | RRD  RLD                                 | 18                |
// | A0-A3 A8-AB B0-B3 B8-BB | block transfer, compare, input, output   | 16, 21 repeating  |
// | FA FB FC FD             | cassette traps                           | 8                 |
// | all others              | no operation                             | 8                 |
// The block input and output forms add their port's wait T-states as well.

namespace ed {

// S, Z, 5, 3 from A, H = N = 0, P/V = IFF2, C kept: LD A,I and LD A,R.
template <class Core> inline void loadedFromSpecialRegister(Core& c, uint8_t value) {
    c.a = value;
    c.f = static_cast<uint8_t>((c.f & FlagC) | flagsSz53(value) | (c.z.IFF2 ? FlagPV : 0));
}

// RRD and RLD: S, Z, 5, 3 and parity from A, H = N = 0, C kept.
template <class Core> void digitsRotated(Core& c, uint8_t memoryByte, uint8_t lowDigitOfA) {
    c.write(c.hl, memoryByte);
    c.a = static_cast<uint8_t>((c.a & 0xF0) | lowDigitOfA);
    c.f = static_cast<uint8_t>((c.f & FlagC) | flagsSz53p(c.a));
}

// Block instructions: Step +1 for the I forms, -1 for the D forms. A repeating form that goes
// on sets PC back to its ED byte and costs 21, so every iteration is a pass of the loop.
template <class Core> inline void repeatBlock(Core& c) {
    c.pc -= 2;
}

// LDI LDD LDIR LDDR: S, Z, C kept, 5 and 3 from the byte moved, H = N = 0, P/V = (BC != 0).
template <int Step, bool Repeat, class Core> void blockLoad(Core& c) {
    bool repeats = Repeat && c.bc != 1;
    c.addTStates(repeats ? 21 : 16);
    uint8_t value = c.read(c.hl);
    c.write(c.de, value);
    c.hl += Step;
    c.de += Step;
    --c.bc;
    c.f = static_cast<uint8_t>((c.f & (FlagS | FlagZ | FlagC)) | (value & Flags53) |
                               (c.bc != 0 ? FlagPV : 0));
    if (repeats) repeatBlock(c);
}

// CPI CPD CPIR CPDR: S, Z, 5, 3 from A - byte, H = borrow from bit 4, P/V = (BC != 0), N = 1,
// C kept. The repeating forms stop at a match or when BC runs out.
template <int Step, bool Repeat, class Core> void blockCompare(Core& c) {
    c.addTStates(16);
    uint8_t value = c.read(c.hl);
    auto difference = static_cast<uint8_t>(c.a - value);
    c.hl += Step;
    --c.bc;
    c.f = static_cast<uint8_t>((c.f & FlagC) | flagsSz53(difference) |
                               ((c.a & 0x0F) < (value & 0x0F) ? FlagH : 0) |
                               (c.bc != 0 ? FlagPV : 0) | FlagN);
    if (Repeat && c.bc != 0 && difference != 0) {
        c.addTStates(5);
        repeatBlock(c);
    }
}

// INI IND INIR INDR: B counts down first and is the port's high byte. S, 5, 3 from B,
// Z = (B = 0), H = C = 0, N = 1, P/V = bit 2 of parity(B) XOR C (IND: XOR 4 as well).
template <int Step, bool Repeat, class Core> void blockInput(Core& c) {
    decrementB(c);
    bool repeats = Repeat && c.b() != 0;
    c.addTStates(repeats ? 21 : 16);
    uint8_t data = c.in(c.c(), c.b());
    c.write(c.hl, data);
    c.hl += Step;
    uint8_t parity = ParityTable[c.b()] ^ c.c() ^ (Step < 0 ? FlagPV : 0);
    c.f = static_cast<uint8_t>(flagsSz53(c.b()) | FlagN | (parity & FlagPV));
    if (repeats) repeatBlock(c);
}

// OUTI OUTD OTIR OTDR: the byte is read, B counts down, then the output with the new B as the
// port's high byte. S, 5, 3 from B, Z = (B = 0), H = N = 1, P/V = 0, C kept.
template <int Step, bool Repeat, class Core> void blockOutput(Core& c) {
    bool repeats = Repeat && c.b() != 1;
    c.addTStates(repeats ? 21 : 16);
    uint8_t value = c.read(c.hl);
    decrementB(c);
    c.out(c.c(), c.b(), value);
    c.hl += Step;
    c.f = static_cast<uint8_t>((c.f & FlagC) | flagsSz53(c.b()) | FlagH | FlagN);
    if (repeats) repeatBlock(c);
}

// The cassette traps move whole blocks between host files and memory in no emulated time; C
// reports a failure.
template <class Core> void cassetteTrap(Core& c, int trap) {
    c.addTStates(8);
    if (c.cassetteTrap(trap))
        c.f &= static_cast<uint8_t>(~FlagC);
    else
        c.f |= FlagC;
}

template <int Opcode, class Core> inline void execute(Core& c) {
    Z80State& z = c.z;
    constexpr int Top = Opcode >> 6;
    constexpr int Y = (Opcode >> 3) & 7;
    constexpr int Z = Opcode & 7;
    constexpr int P = Y >> 1;
    constexpr bool Q = Y & 1;
    constexpr int Step = Y & 1 ? -1 : 1;
    constexpr bool Repeat = Y >= 6;
    if constexpr (Top == 1 && Z == 0) {
        c.addTStates(12);
        uint8_t data = c.in(c.c(), c.b());
        c.f = static_cast<uint8_t>((c.f & FlagC) | flagsSz53p(data));
        if constexpr (Y != 6) setReg8<IndexSelect::HL, Y>(c, data);
    } else if constexpr (Top == 1 && Z == 1) {
        c.addTStates(12);
        uint8_t value = 0;
        if constexpr (Y != 6) value = reg8<IndexSelect::HL, Y>(c);
        c.out(c.c(), c.b(), value);
    } else if constexpr (Top == 1 && Z == 2) {
        c.addTStates(15);
        uint16_t operand = pairWithSp<IndexSelect::HL, P>(c);
        c.hl = Q ? aluAdc16(c, c.hl, operand) : aluSbc16(c, c.hl, operand);
    } else if constexpr (Top == 1 && Z == 3) {
        c.addTStates(20);
        uint16_t address = c.fetchWord();
        if constexpr (Q)
            pairWithSp<IndexSelect::HL, P>(c) = c.read16(address);
        else
            c.write16(address, pairWithSp<IndexSelect::HL, P>(c));
    } else if constexpr (Top == 1 && Z == 4) {
        c.addTStates(8);
        uint8_t value = c.a;
        c.a = 0;
        c.a = aluSubtract(c, value, 0);
    } else if constexpr (Top == 1 && Z == 5) {
        c.addTStates(14);
        if constexpr (Y == 0) z.IFF1 = z.IFF2;
        c.pc = pop(c);
    } else if constexpr (Top == 1 && Z == 6) {
        c.addTStates(8);
        z.ImCode = Y & 3;
    } else if constexpr (Top == 1 && Z == 7 && Y < 4) {
        c.addTStates(9);
        if constexpr (Y == 0)
            z.I = c.a;
        else if constexpr (Y == 1)
            c.refresh = z.RLatch = c.a;
        else if constexpr (Y == 2)
            loadedFromSpecialRegister(c, z.I);
        else
            loadedFromSpecialRegister(c, z.RLatch = c.registerR());
    } else if constexpr (Top == 1 && Z == 7 && Y < 6) {
        c.addTStates(18);
        uint8_t m = c.read(c.hl);
        if constexpr (Y == 4)
            digitsRotated(c, static_cast<uint8_t>(c.a << 4 | m >> 4), m & 0x0F);
        else
            digitsRotated(c, static_cast<uint8_t>(m << 4 | (c.a & 0x0F)), m >> 4);
    } else if constexpr (Top == 2 && Y >= 4 && Z == 0) {
        blockLoad<Step, Repeat>(c);
    } else if constexpr (Top == 2 && Y >= 4 && Z == 1) {
        blockCompare<Step, Repeat>(c);
    } else if constexpr (Top == 2 && Y >= 4 && Z == 2) {
        blockInput<Step, Repeat>(c);
    } else if constexpr (Top == 2 && Y >= 4 && Z == 3) {
        blockOutput<Step, Repeat>(c);
    } else if constexpr (Opcode == 0xFA) {
        cassetteTrap(c, 0);
    } else if constexpr (Opcode == 0xFB) {
        cassetteTrap(c, 1);
    } else if constexpr (Opcode == 0xFC) {
        cassetteTrap(c, 2);
    } else if constexpr (Opcode == 0xFD) {
        cassetteTrap(c, 3);
    } else {
        c.addTStates(8);
    }
}

} // namespace ed

#define TAVELIN_ED_CASE(n)                                                                         \
    case n: ed::execute<n>(c); break;

template <class Core> void executeEdPage(Core& c) {
    uint8_t opcode = c.fetchByte();
    c.countFetch();
    switch (opcode) { TAVELIN_CASES_256(TAVELIN_ED_CASE) }
}

#undef TAVELIN_ED_CASE

} // namespace tavelin
