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

// S, Z and bits 5 and 3 of a result byte.
inline uint8_t flagsSz53(uint8_t value) {
    return static_cast<uint8_t>((value & (FlagS | Flags53)) | (value == 0 ? FlagZ : 0));
}

// S, Z, bits 5 and 3 and parity of a result byte.
inline uint8_t flagsSz53p(uint8_t value) {
    return static_cast<uint8_t>(flagsSz53(value) | ParityTable[value]);
}

} // namespace tavelin
