#pragma once

#include <array>
#include <cstdint>

namespace tavelin {

// Bits of the flag register F. Bits 5 and 3 copy bits 5 and 3 of a value that each instruction
// names (usually its result).
inline constexpr uint8_t FlagS = 0x80;
inline constexpr uint8_t FlagZ = 0x40;
inline constexpr uint8_t Flag5 = 0x20;
inline constexpr uint8_t FlagH = 0x10;
inline constexpr uint8_t Flag3 = 0x08;
inline constexpr uint8_t FlagPV = 0x04;
inline constexpr uint8_t FlagN = 0x02;
inline constexpr uint8_t FlagC = 0x01;

inline constexpr uint8_t Flags53 = Flag5 | Flag3;

// Entry n is FlagPV when n has an even number of 1 bits.
inline constexpr std::array<uint8_t, 256> ParityTable = [] {
    std::array<uint8_t, 256> table{};
    for (int n = 0; n < 256; ++n) {
        int ones = 0;
        for (int bit = 0; bit < 8; ++bit) ones += (n >> bit) & 1;
        table[n] = ones % 2 == 0 ? FlagPV : 0;
    }
    return table;
}();

// Entry n: S, Z and bits 5 and 3 of the result byte n; with parity as well.
inline constexpr std::array<uint8_t, 256> Sz53Table = [] {
    std::array<uint8_t, 256> table{};
    for (int n = 0; n < 256; ++n)
        table[n] = static_cast<uint8_t>((n & (FlagS | Flags53)) | (n == 0 ? FlagZ : 0));
    return table;
}();

inline constexpr std::array<uint8_t, 256> Sz53pTable = [] {
    std::array<uint8_t, 256> table{};
    for (int n = 0; n < 256; ++n) table[n] = Sz53Table[n] | ParityTable[n];
    return table;
}();

// S, Z and bits 5 and 3 of a result byte.
inline uint8_t flagsSz53(uint8_t value) {
    return Sz53Table[value];
}

// S, Z, bits 5 and 3 and parity of a result byte.
inline uint8_t flagsSz53p(uint8_t value) {
    return Sz53pTable[value];
}

} // namespace tavelin
