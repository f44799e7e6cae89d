#pragma once

#include <bit>
#include <cstdint>

namespace tavelin {

static_assert(std::endian::native == std::endian::little,
              "register pairs overlay their byte halves little-endian");

// Emulated time in T-states of the Z80 clock (3,546,895 per second).
using TStates = uint32_t;

// A slice of emulated time ends at the first instruction boundary at which its count has gone
// past this many T-states. The scheduler starts each count so that this falls on the end of a
// display line, 227.2 T-states on average.
inline constexpr TStates SliceThreshold = 227;

// Which register the H, L, HL and (HL) positions of an instruction stand for.
enum class IndexSelect : uint8_t { HL, IX, IY };

// The Z80 register file. Each pair overlays its two 8-bit halves: the first-named register is
// the high byte. The alternate set carries a trailing underscore (A_ is A').
// clang-format off
struct Z80State {
    union { uint16_t AF; struct { uint8_t F, A; }; };
    union { uint16_t BC; struct { uint8_t C, B; }; };
    union { uint16_t DE; struct { uint8_t E, D; }; };
    union { uint16_t HL; struct { uint8_t L, H; }; };
    union { uint16_t AF_; struct { uint8_t F_, A_; }; };
    union { uint16_t BC_; struct { uint8_t C_, B_; }; };
    union { uint16_t DE_; struct { uint8_t E_, D_; }; };
    union { uint16_t HL_; struct { uint8_t L_, H_; }; };
    union { uint16_t IX; struct { uint8_t IXL, IXH; }; };
    union { uint16_t IY; struct { uint8_t IYL, IYH; }; };
    uint16_t SP;
    uint16_t PC;
    uint8_t I;
    uint8_t RLatch;          // bit 7 of R: the last value written to or read from R
    uint8_t IFF1;            // gates interrupt acceptance
    uint8_t IFF2;            // the copy that LD A,I, LD A,R and RETN use
    uint8_t ImCode;          // 0 after IM 0, 1 after ED 4E/6E, 2 after IM 1, 3 after IM 2
    IndexSelect indexSelect; // set by a DD or FD prefix for the next instruction
    uint32_t RefreshCounter; // opcode fetches; bits 0-6 of R
    bool interruptHold;      // set by EI, DI and the prefix bytes: a pending request waits
                             // one more instruction
    TStates sliceTStates;    // T-states of the current slice, from the origin the scheduler sets
    TStates haltWaitTStates; // the waiting NOPs of the last HALT that waited, behind its own 4
};
// clang-format on

// Register R as a program sees it: bit 7 from the latch, bits 0-6 from the refresh counter.
inline uint8_t registerR(uint8_t latch, uint32_t refreshCounter) {
    return static_cast<uint8_t>((latch & 0x80) | (refreshCounter & 0x7F));
}

inline uint8_t registerR(const Z80State& z) {
    return registerR(z.RLatch, z.RefreshCounter);
}

} // namespace tavelin
