#pragma once

#include <cstdint>

namespace tavelin {

// The devices that can ask for an interrupt, one request bit each.
enum InterruptSource : uint8_t {
    Counter2Interrupt = 0x01,    // 8253 counter 2 reached 0, with 8255 port C bit 2 set
    PioCounter0Interrupt = 0x02, // PIO channel A, mask bit 4: counter 0's period
    PioFrameInterrupt = 0x04,    // PIO channel A, mask bit 5: the start of each frame's blanking
};

} // namespace tavelin
