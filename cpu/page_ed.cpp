#include "bus/ports.h"
#include "cpu/alu.h"
#include "cpu/instructions.h"
#include "cpu/opcode_cases.h"
#include "cpu/operands.h"
#include "storage/cassette.h"

namespace tavelin {

// ED page. The ED byte counts as a fetch; a DD or FD before ED has no effect on it. Costs
// include the ED byte; IN and OUT add their port's wait T-states after the access. The port
// of the (C) forms has C as its low byte and B as its high byte.
// | opcode (z = bits 2-0)   | instruction                                  | T-states   |
// |-------------------------|----------------------------------------------|------------|
// | 40-78 z=0               | IN r,(C) (70: flags only)                    | 12 + wait  |
// | 41-79 z=1               | OUT (C),r (71: OUT (C),0)                    | 12 + wait  |
// | 42-72 z=2 / 4A-7A z=2   | SBC HL,rr / ADC HL,rr                        | 15         |
// | 43-73 z=3 / 4B-7B z=3   | LD (nn),rr / LD rr,(nn)                      | 20         |
// | 44-7C z=4               | NEG                                          | 8          |
// | 45 / 4D / 55-7D z=5     | RETN (IFF1 = IFF2) / RETI / return           | 14         |
// | 46-7E z=6               | IM: ImCode = bits 4-3                        | 8          |
// | 47 4F 57 5F 67 6F       | LD I,A  LD R,A  LD A,I  LD A,R  RRD  RLD     | 9 9 9 9 18 18 |
// | A0-A3 A8-AB B0-B3 B8-BB | block transfer, compare, input, output       | 16, 21 repeating (+
// wait) | | FA FB FC FD             | cassette traps                               | 8          |
// | all others              | no operation                                 | 8          |

namespace {

// S, Z, 5, 3 from A, H = N = 0, P/V = IFF2, C kept: LD A,I and LD A,R.
void loadedFromSpecialRegister(uint8_t value) {
    Z80.A = value;
    Z80.F = static_cast<uint8_t>((Z80.F & FlagC) | flagsSz53(value) | (Z80.IFF2 ? FlagPV : 0));
}

// RRD and RLD: S, Z, 5, 3 and parity from A, H = N = 0, C kept.
void digitsRotated(uint8_t memoryByte, uint8_t lowDigitOfA) {
    memWrite(Z80.HL, memoryByte);
    Z80.A = static_cast<uint8_t>((Z80.A & 0xF0) | lowDigitOfA);
    Z80.F = static_cast<uint8_t>((Z80.F & FlagC) | flagsSz53p(Z80.A));
}

// Block instructions: Step +1 for the I forms, -1 for the D forms. A repeating form that goes
// on sets PC back to its ED byte and costs 21, so every iteration is a pass of the loop.
inline void repeatBlock() {
    Z80.PC -= 2;
}

// LDI LDD LDIR LDDR: S, Z, C kept, 5 and 3 from the byte moved, H = N = 0, P/V = (BC != 0).
template <int Step, bool Repeat> void blockLoad() {
    bool repeats = Repeat && Z80.BC != 1;
    SliceTStates += repeats ? 21 : 16;
    uint8_t value = memRead(Z80.HL);
    memWrite(Z80.DE, value);
    Z80.HL += Step;
    Z80.DE += Step;
    --Z80.BC;
    Z80.F = static_cast<uint8_t>((Z80.F & (FlagS | FlagZ | FlagC)) | (value & Flags53) |
                                 (Z80.BC != 0 ? FlagPV : 0));
    if (repeats) repeatBlock();
}

// CPI CPD CPIR CPDR: S, Z, 5, 3 from A - byte, H = borrow from bit 4, P/V = (BC != 0), N = 1,
// C kept. The repeating forms stop at a match or when BC runs out.
template <int Step, bool Repeat> void blockCompare() {
    SliceTStates += 16;
    uint8_t value = memRead(Z80.HL);
    auto difference = static_cast<uint8_t>(Z80.A - value);
    Z80.HL += Step;
    --Z80.BC;
    Z80.F = static_cast<uint8_t>((Z80.F & FlagC) | flagsSz53(difference) |
                                 ((Z80.A & 0x0F) < (value & 0x0F) ? FlagH : 0) |
                                 (Z80.BC != 0 ? FlagPV : 0) | FlagN);
    if (Repeat && Z80.BC != 0 && difference != 0) {
        SliceTStates += 5;
        repeatBlock();
    }
}

// INI IND INIR INDR: B counts down first and is the port's high byte. S, 5, 3 from B,
// Z = (B = 0), H = C = 0, N = 1, P/V = bit 2 of parity(B) XOR C (IND: XOR 4 as well).
template <int Step, bool Repeat> void blockInput() {
    --Z80.B;
    bool repeats = Repeat && Z80.B != 0;
    SliceTStates += repeats ? 21 : 16;
    uint16_t result = ioIn(Z80.C, Z80.B);
    SliceTStates += result >> 8;
    memWrite(Z80.HL, static_cast<uint8_t>(result));
    Z80.HL += Step;
    uint8_t parity = ParityTable[Z80.B] ^ Z80.C ^ (Step < 0 ? FlagPV : 0);
    Z80.F = static_cast<uint8_t>(flagsSz53(Z80.B) | FlagN | (parity & FlagPV));
    if (repeats) repeatBlock();
}

// OUTI OUTD OTIR OTDR: the byte is read, B counts down, then the output with the new B as the
// port's high byte. S, 5, 3 from B, Z = (B = 0), H = N = 1, P/V = 0, C kept.
template <int Step, bool Repeat> void blockOutput() {
    bool repeats = Repeat && Z80.B != 1;
    SliceTStates += repeats ? 21 : 16;
    uint8_t value = memRead(Z80.HL);
    --Z80.B;
    SliceTStates += ioOut(Z80.C, Z80.B, value);
    Z80.HL += Step;
    Z80.F = static_cast<uint8_t>((Z80.F & FlagC) | flagsSz53(Z80.B) | FlagH | FlagN);
    if (repeats) repeatBlock();
}

// The cassette traps move whole blocks between host files and memory in no emulated time; C
// reports a failure.
void cassetteTrap(bool (*operation)()) {
    SliceTStates += 8;
    if (operation())
        Z80.F &= static_cast<uint8_t>(~FlagC);
    else
        Z80.F |= FlagC;
}

template <int Opcode> inline void executeEdOpcode() {
    constexpr int Top = Opcode >> 6;
    constexpr int Y = (Opcode >> 3) & 7;
    constexpr int Z = Opcode & 7;
    constexpr int P = Y >> 1;
    constexpr bool Q = Y & 1;
    constexpr int Step = Y & 1 ? -1 : 1;
    constexpr bool Repeat = Y >= 6;
    if constexpr (Top == 1 && Z == 0) {
        SliceTStates += 12;
        uint16_t result = ioIn(Z80.C, Z80.B);
        SliceTStates += result >> 8;
        auto data = static_cast<uint8_t>(result);
        Z80.F = static_cast<uint8_t>((Z80.F & FlagC) | flagsSz53p(data));
        if constexpr (Y != 6) reg8<IndexSelect::HL, Y>() = data;
    } else if constexpr (Top == 1 && Z == 1) {
        SliceTStates += 12;
        uint8_t value = 0;
        if constexpr (Y != 6) value = reg8<IndexSelect::HL, Y>();
        SliceTStates += ioOut(Z80.C, Z80.B, value);
    } else if constexpr (Top == 1 && Z == 2) {
        SliceTStates += 15;
        uint16_t operand = pairWithSp<IndexSelect::HL, P>();
        Z80.HL = Q ? aluAdc16(Z80.HL, operand) : aluSbc16(Z80.HL, operand);
    } else if constexpr (Top == 1 && Z == 3) {
        SliceTStates += 20;
        uint16_t address = fetchWord();
        if constexpr (Q)
            pairWithSp<IndexSelect::HL, P>() = memRead16(address);
        else
            memWrite16(address, pairWithSp<IndexSelect::HL, P>());
    } else if constexpr (Top == 1 && Z == 4) {
        SliceTStates += 8;
        uint8_t value = Z80.A;
        Z80.A = 0;
        Z80.A = aluSubtract(value, 0);
    } else if constexpr (Top == 1 && Z == 5) {
        SliceTStates += 14;
        if constexpr (Y == 0) Z80.IFF1 = Z80.IFF2;
        Z80.PC = pop();
    } else if constexpr (Top == 1 && Z == 6) {
        SliceTStates += 8;
        Z80.ImCode = Y & 3;
    } else if constexpr (Top == 1 && Z == 7 && Y < 4) {
        SliceTStates += 9;
        if constexpr (Y == 0)
            Z80.I = Z80.A;
        else if constexpr (Y == 1)
            Z80.RefreshCounter = Z80.RLatch = Z80.A;
        else if constexpr (Y == 2)
            loadedFromSpecialRegister(Z80.I);
        else
            loadedFromSpecialRegister(Z80.RLatch = registerR());
    } else if constexpr (Top == 1 && Z == 7 && Y < 6) {
        SliceTStates += 18;
        uint8_t m = memRead(Z80.HL);
        if constexpr (Y == 4)
            digitsRotated(static_cast<uint8_t>(Z80.A << 4 | m >> 4), m & 0x0F);
        else
            digitsRotated(static_cast<uint8_t>(m << 4 | (Z80.A & 0x0F)), m >> 4);
    } else if constexpr (Top == 2 && Y >= 4 && Z == 0) {
        blockLoad<Step, Repeat>();
    } else if constexpr (Top == 2 && Y >= 4 && Z == 1) {
        blockCompare<Step, Repeat>();
    } else if constexpr (Top == 2 && Y >= 4 && Z == 2) {
        blockInput<Step, Repeat>();
    } else if constexpr (Top == 2 && Y >= 4 && Z == 3) {
        blockOutput<Step, Repeat>();
    } else if constexpr (Opcode == 0xFA) {
        cassetteTrap(cmtReadHeader);
    } else if constexpr (Opcode == 0xFB) {
        cassetteTrap(cmtReadData);
    } else if constexpr (Opcode == 0xFC) {
        cassetteTrap(cmtWriteHeader);
    } else if constexpr (Opcode == 0xFD) {
        cassetteTrap(cmtWriteData);
    } else {
        SliceTStates += 8;
    }
}

} // namespace

#define TAVELIN_ED_CASE(n)                                                                         \
    case n: executeEdOpcode<n>(); break;

void executeEdPage() {
    uint8_t opcode = fetchByte();
    ++Z80.RefreshCounter;
    switch (opcode) { TAVELIN_CASES_256(TAVELIN_ED_CASE) }
}

} // namespace tavelin
