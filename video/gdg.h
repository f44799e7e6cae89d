#pragma once

// The GDG, the MZ-800's graphics display generator: the VRAM planes I to IV, written and read a
// byte at a time at 8000-BFFF through the write format (OUT CC) and the read format (OUT CD); the
// display mode (OUT CE: resolution and colour depth) and the palette (OUT F0).
//
//   mode  picture               frame A pixel bits           frame B pixel bits
//   0, 1  320 x 200, 4 colours  bit 0 plane I, 1 plane II    bit 0 plane III, 1 plane IV
//   2, 3  320 x 200, 16 colours bits 0-3 planes I-IV         -
//   4, 5  640 x 200, 2 colours  bit 0 plane I (bit 1 plane   bit 0 plane III (bit 1 plane IV,
//                               II, SINGLE to RESET only)    SINGLE to RESET only)
//   6, 7  640 x 200, 4 colours  bit 0 plane I, 1 plane III   -
//
// The picture shows frame A, and frame B in modes 1 and 5: bit 0 of the display mode chooses the
// frame of the 4-colour 320-pixel and the 1-colour 640-pixel modes (service manual 4-2-8, the
// palette's output select: frame A from planes I and II, frame B from planes III and IV).
//
// Write format W: bits 7-5 the write mode (SINGLE, EXOR, OR, RESET, REPLACE, PSET), bits 0-3 the
// planes, bit 4 frame B for REPLACE and PSET. Read format R: bit 7 searches for a colour instead
// of reading one, bits 0-3 the planes or colour, bit 4 frame B. The registers are cleared only at
// program start; a machine reset writes 8 to port CE and so sets display mode 0.

#include <array>
#include <cstdint>

#include "video/frame_buffer.h"

namespace tavelin {

struct VideoState;
struct VideoContext;

// What a write does, derived from the write format and the display mode: the frame it goes to,
// the colour C that it writes and the mask M whose complement clears the chosen planes and every
// bit above the frame's planes. The write mode with C and M gives, as words of eight pixel bytes,
// what a write keeps of a pixel, what it sets and what it flips, for the pixels whose bit is 1
// and for those whose bit is 0: a write is then one formula, whatever the mode.
struct GdgWriteState {
    uint32_t frame = FrameA;
    bool shown = true; // the frame is the picture's: a write marks its byte for presenting
    uint8_t colour = 0;
    uint8_t mask = 0xFC;
    uint64_t keepWhereOne = ~uint64_t{0};        // SINGLE: P | C where 1, P & ~M where 0
    uint64_t keepWhereZero = 0x0303030303030303; //
    uint64_t setWhereOne = 0;                    //
    uint64_t flipWhereOne = 0;                   //
    friend bool operator==(const GdgWriteState&, const GdgWriteState&) = default;
};

// What a read does, derived from the read format and the display mode: the frame it reads, the
// plane mask P of the mode and the colour Q that it looks for.
struct GdgReadState {
    uint32_t frame = FrameA;
    uint8_t planeMask = 3;
    uint8_t colour = 0;
    friend bool operator==(const GdgReadState&, const GdgReadState&) = default;
};

// The registers at program start, all 0, with the states they give.
struct GdgState {
    uint8_t displayMode = 0; // 3 bits
    uint8_t writeFormat = 0;
    uint8_t readFormat = 0;
    std::array<uint8_t, 4> paletteRegisters{}; // four colour codes 0-15
    uint8_t paletteGroup = 0;                  // 2 bits: the codes that the registers replace
    int32_t bytesPerLine = 40;                 // 80 while display mode bit 2 is set
    GdgWriteState write{};
    GdgReadState read{};
    friend bool operator==(const GdgState&, const GdgState&) = default;
};

// The write modes, bits 7-5 of the write format.
inline constexpr uint8_t WriteSingle = 0;
inline constexpr uint8_t WriteExor = 1;
inline constexpr uint8_t WriteOr = 2;
inline constexpr uint8_t WriteReset = 3;
inline constexpr uint8_t WriteReplace = 4; // and 5
inline constexpr uint8_t WritePset = 6;    // and 7

inline constexpr uint16_t VramFirst = 0x8000;
inline constexpr uint16_t VramLast = 0xBFFF;

// The frame that the picture shows in a display mode.
inline uint32_t gdgShownFrame(uint8_t displayMode) {
    return (displayMode & 0x03) == 0x01 ? FrameB : FrameA;
}

GdgWriteState gdgWriteState(uint8_t writeFormat, uint8_t displayMode);
GdgReadState gdgReadState(uint8_t readFormat, uint8_t displayMode);

void gdgSetWriteFormat(GdgState& gdg, uint8_t value); // OUT CC
void gdgSetReadFormat(GdgState& gdg, uint8_t value);  // OUT CD
// OUT CE, after the machine mode has been set from bit 3 of the same value. A change of bit 2
// switches between 40 and 80 bytes a line and redraws the picture; the palette is rebuilt, which
// marks the whole picture dirty, so that a change of the shown frame shows at the next tick.
void gdgSetDisplayMode(VideoState& video, uint8_t value, const VideoContext& context);
// OUT F0: bit 6 set chooses the palette group (bits 0-1), otherwise bits 4-5 choose a palette
// register and bits 0-3 give its colour code.
void gdgSetPalette(VideoState& video, uint8_t value, const VideoContext& context);

// One processor read at 0x8000-0xBFFF: a bit for each of eight pixels of a frame. (The write,
// gdgWrite, is in gdg_write.h.)
uint8_t gdgRead(const VideoState& video, uint16_t address);

} // namespace tavelin
