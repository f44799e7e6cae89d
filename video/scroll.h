#pragma once

// The hardware scroll, OUT CF with the register number in the high byte of the port address:
//   1, 2   the scroll offset, bits 0-7 in register 1 and bits 8-9 in bits 0-1 of register 2
//   3      the scroll width (kept, not used)
//   4, 5   bits 0-6: the start and the end of the scrolled band
//   6      bits 0-3: the border colour code
//   0, 7   only stored; bit 7 of register 7 reads back as IN CE bit 2
// An offset takes effect at every second write to registers 1 and 2 (both counted together),
// and moves the stored pictures of both frames within the band, as the offset moves the display
// address of every plane: VRAM addresses are not offset. A start or end value counts
// BytesPerLine * 8 / 5 VRAM bytes, an offset value BytesPerLine / 5.

#include <array>
#include <cstdint>

namespace tavelin {

class HostServices;
struct VideoState;

struct ScrollState {
    std::array<uint8_t, 8> registers{}; // as last written
    std::array<uint8_t, 8> applied{};   // as last applied to the frame buffer
    uint8_t offsetToggle = 0;           // set after an odd number of offset writes
    friend bool operator==(const ScrollState&, const ScrollState&) = default;
};

inline constexpr int ScrollBorderRegister = 6;
inline constexpr int ScrollStatusRegister = 7;

void scrollWrite(VideoState& video, uint8_t reg, uint8_t value, HostServices& host);
// Brings the picture in line with the written registers.
void scrollApply(VideoState& video);
// Rotates the band of both frames from start value t1 to end value t2 by the offset change d:
// towards its beginning for d of 0 or more, towards its end for negative d.
void scrollRotate(VideoState& video, int t1, int t2, int d);
// Machine reset: every register of both sets 0, then the width and end registers 125 (the whole
// screen), the toggle cleared; the border is drawn again.
void scrollReset(VideoState& video, HostServices& host);

} // namespace tavelin
