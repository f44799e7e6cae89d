#pragma once

#include <cstdint>

namespace tavelin {

// The next byte written to the channel's control port is taken as this register.
inline constexpr int16_t PioNextByte = -1;

struct PioChannelState {
    uint8_t control;         // last byte written to the control port
    int16_t mask;            // 0-255 (a clear bit monitors its input), or PioNextByte
    int16_t direction;       // 0-255, or PioNextByte
    uint8_t mode;            // 0-3
    uint8_t vector;          // last vector byte
    uint8_t interruptEnable; // 0 or 1

    friend bool operator==(const PioChannelState&, const PioChannelState&) = default;
};

enum class PioChannel : uint8_t { A, B };

// The interrupt side of the Z80 PIO: control ports FC (channel A) and FD (channel B). Only
// channel A's mask bits 4 and 5, its enable and its vector act; channel B is stored only.
struct PioState {
    PioChannelState a;
    PioChannelState b;

    friend bool operator==(const PioState&, const PioState&) = default;
};

inline PioChannelState& pioChannel(PioState& pio, PioChannel channel) {
    return channel == PioChannel::A ? pio.a : pio.b;
}

// A byte written to the channel's control port.
void pioControl(PioState& pio, PioChannel channel, uint8_t value);

// Channel A asks for an interrupt, with its vector, through the given mask bit (4: counter 0,
// 5: the 21 ms tick) when that input is monitored and its interrupts are enabled. A reset
// clears every field.
bool pioInterruptEnabled(const PioState& pio, int maskBit);

} // namespace tavelin
