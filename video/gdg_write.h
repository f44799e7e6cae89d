#pragma once

// One processor write to the GDG's VRAM, inline where the machine's memory writes are: it runs
// for every byte a program draws.

#include "video/gdg.h"
#include "video/video_state.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace tavelin {

static_assert(std::endian::native == std::endian::little,
              "a frame's eight pixel bytes are handled as one little-endian word");

// For each processor byte, the pixels whose bit is 1: 0xFF in byte i when bit i is set.
inline constexpr std::array<uint64_t, 256> PixelsOfBits = [] {
    std::array<uint64_t, 256> table{};
    for (int value = 0; value < 256; ++value)
        for (int i = 0; i < 8; ++i)
            if (value & (1 << i)) table[value] |= uint64_t{0xFF} << (8 * i);
    return table;
}();

// A write at 0x8000-0xBFFF changes the eight pixel bytes of the write frame by the derived write
// state; a write to the shown frame notes its VRAM byte for the dirty rectangle. Nothing is drawn
// here.
inline void gdgWrite(VideoState& video, uint16_t address, uint8_t value) {
    const GdgWriteState& write = video.gdg.write;
    const uint32_t k = static_cast<uint32_t>(address - VramFirst);
    uint8_t* target = video.frames.bytes() + write.frame + 8 * k;
    uint64_t pixels;
    std::memcpy(&pixels, target, sizeof pixels);
    const uint64_t ones = PixelsOfBits[value];
    const uint64_t keep = (ones & write.keepWhereOne) | (~ones & write.keepWhereZero);
    pixels = ((pixels & keep) | (ones & write.setWhereOne)) ^ (ones & write.flipWhereOne);
    std::memcpy(target, &pixels, sizeof pixels);
    if (write.shown) video.writtenVram[k / 64] |= uint64_t{1} << (k % 64);
}

} // namespace tavelin
