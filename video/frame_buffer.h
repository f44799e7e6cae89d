#pragma once

#include <cstdint>

namespace tavelin {

// The GDG's video memory, kept as host pixels: one byte per pixel holding that pixel's plane
// bits, a colour code 0-15 that is also the host palette index. Frame A holds planes I and II in
// the 320-pixel 4-colour modes (plane I in the 640-pixel 2-colour modes) and every plane in the
// others; frame B holds planes III and IV (plane III). The picture shows one of the two frames,
// chosen by the display mode (gdgShownFrame). VRAM byte k (address 0x8000 + k) stands for the 8
// pixel bytes 8k to 8k + 7 of a frame, bit i of the processor's byte for pixel i, bit 0 leftmost.
inline constexpr uint32_t FrameBytes = 131072;
inline constexpr uint32_t FrameA = 0;
inline constexpr uint32_t FrameB = FrameBytes;

struct FrameBuffer {
    uint8_t A[FrameBytes];
    uint8_t B[FrameBytes];

    // Both frames as one block of bytes, frame B at FrameB.
    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(this); }
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
};
static_assert(sizeof(FrameBuffer) == 262144);

// The main window: a client area of 660 x 420 pixels, the picture of 640 x 400 at (10, 10) inside
// a border 10 pixels wide. The MZ-800 picture is 200 lines of 320 or 640 pixels, stretched by 2
// vertically and by 2 or 1 horizontally.
inline constexpr int WindowWidth = 660;
inline constexpr int WindowHeight = 420;
inline constexpr int BorderWidth = 10;
inline constexpr int PictureLines = 200;

} // namespace tavelin
