#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tavelin {

// What the debugger window shows at each repaint tick: the processor's registers.
struct RegisterSnapshot {
    uint16_t AF, BC, DE, HL, SP, PC;
    uint16_t AF_, BC_, DE_, HL_; // the alternate set
    uint16_t IX, IY;
    uint8_t I, R;
};

// The window's fields, in the order of registerTexts.
enum class RegisterField : uint8_t {
    Psw,
    AF,
    BC,
    DE,
    HL,
    SP,
    PC,
    R,
    AF_,
    BC_,
    DE_,
    HL_,
    IX,
    IY,
    I
};
inline constexpr size_t RegisterFieldCount = 15;

// The flags of F: "s z 0 h 0 p/v n c" with the letter of each set bit in capitals, and 1 in
// place of the 0 of bits 5 and 3; P/V for bit 2.
std::string flagString(uint8_t f);

// Every field's text: the flag string, register pairs as "%04Xh", R and I as "%02Xh".
std::array<std::string, RegisterFieldCount> registerTexts(const RegisterSnapshot& registers);

} // namespace tavelin
