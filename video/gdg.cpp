#include "video/gdg.h"

#include "video/palette.h"
#include "video/presentation.h"
#include "video/video_state.h"

namespace tavelin {

namespace {

// The eight pixel bytes of a VRAM byte as one word, pixel i in byte i.
constexpr uint64_t EveryPixel = 0x0101010101010101;

const uint8_t* vramPixels(const uint8_t* frames, uint32_t frame, uint16_t address) {
    return frames + frame + 8u * static_cast<uint32_t>(address - VramFirst);
}

// The frame, C and M of a write format in a display mode.
GdgWriteState writeTarget(uint8_t w, uint8_t d) {
    GdgWriteState state;
    if (d & 0x02) {
        // 16 colours, or 640 x 200 with planes I and III: frame A only.
        state.colour = (d & 0x04) ? static_cast<uint8_t>((w & 1) | ((w >> 1) & 2)) : w & 0x0F;
        state.mask = static_cast<uint8_t>(((d & 0x04) ? 0xFC : 0xF0) | state.colour);
        return state;
    }
    if (w & 0x80) {
        // REPLACE and PSET: bit 4 chooses the frame.
        bool frameB = w & 0x10;
        uint8_t planes = frameB ? static_cast<uint8_t>(w >> 2) : w;
        state.frame = frameB ? FrameB : FrameA;
        state.colour = (d & 0x04) ? planes & 1 : planes & 3;
        state.mask = static_cast<uint8_t>(((d & 0x04) ? 0xFE : 0xFC) | state.colour);
        return state;
    }
    // SINGLE, EXOR, OR and RESET: plane III or IV chosen means frame B.
    bool frameB = w & 0x0C;
    state.frame = frameB ? FrameB : FrameA;
    state.colour = frameB ? (w >> 2) & 3 : w & 3;
    state.mask = static_cast<uint8_t>(0xFC | state.colour);
    return state;
}

} // namespace

// A pixel becomes ((P & keep) | set) ^ flip, with keep, set and flip chosen by its bit:
//   mode      bit 1: keep  set  flip    bit 0: keep
//   SINGLE          all   C    -              ~M
//   EXOR            all   -    C              all
//   OR              all   C    -              all
//   RESET           ~M    -    -              all
//   REPLACE         -     C    -              -
//   PSET            -     C    -              all
GdgWriteState gdgWriteState(uint8_t w, uint8_t d) {
    GdgWriteState state = writeTarget(w, d);
    state.shown = state.frame == gdgShownFrame(d);
    const uint64_t all = ~uint64_t{0};
    const uint64_t colour = state.colour * EveryPixel;
    const uint64_t kept = static_cast<uint8_t>(~state.mask) * EveryPixel;
    state.keepWhereOne = all;
    state.keepWhereZero = all;
    state.setWhereOne = colour;
    state.flipWhereOne = 0;
    switch (w >> 5) {
    case WriteSingle: state.keepWhereZero = kept; break;
    case WriteExor:
        state.setWhereOne = 0;
        state.flipWhereOne = colour;
        break;
    case WriteOr: break;
    case WriteReset:
        state.keepWhereOne = kept;
        state.setWhereOne = 0;
        break;
    case WriteReplace:
    case WriteReplace + 1:
        state.keepWhereOne = 0;
        state.keepWhereZero = 0;
        break;
    default: state.keepWhereOne = 0; break;
    }
    return state;
}

GdgReadState gdgReadState(uint8_t r, uint8_t d) {
    GdgReadState state;
    switch (d & 0x06) {
    case 0x02: state.planeMask = 0x0F; break;
    case 0x04: state.planeMask = 0x01; break;
    default: state.planeMask = 0x03; break;
    }
    uint8_t colour = r;
    if (d & 0x02) {
        if (d & 0x04) colour = static_cast<uint8_t>((r & 1) | ((r >> 1) & 2));
    } else if (r & 0x10) {
        state.frame = FrameB;
        colour = static_cast<uint8_t>(r >> 2);
    }
    state.colour = colour & state.planeMask;
    return state;
}

void gdgSetWriteFormat(GdgState& gdg, uint8_t value) {
    gdg.writeFormat = value;
    gdg.write = gdgWriteState(value, gdg.displayMode);
}

void gdgSetReadFormat(GdgState& gdg, uint8_t value) {
    gdg.readFormat = value;
    gdg.read = gdgReadState(value, gdg.displayMode);
}

void gdgSetDisplayMode(VideoState& video, uint8_t value, const VideoContext& context) {
    GdgState& gdg = video.gdg;
    const bool lineLengthChanges = (value ^ gdg.displayMode) & 0x04;
    if (lineLengthChanges) videoDirtyRect(video); // the writes so far in the old line length
    gdg.displayMode = value & 7;
    if (lineLengthChanges) {
        gdg.bytesPerLine = (value & 0x04) ? 80 : 40;
        videoRedrawAll(video, context);
    }
    videoRebuildPalette(video, context);
    gdg.read = gdgReadState(gdg.readFormat, gdg.displayMode);
    gdg.write = gdgWriteState(gdg.writeFormat, gdg.displayMode);
}

void gdgSetPalette(VideoState& video, uint8_t value, const VideoContext& context) {
    if (value & 0x40)
        video.gdg.paletteGroup = value & 3;
    else
        video.gdg.paletteRegisters[(value >> 4) & 3] = value & 0x0F;
    videoRebuildPalette(video, context);
}

uint8_t gdgRead(const VideoState& video, uint16_t address) {
    const GdgReadState& read = video.gdg.read;
    const uint8_t* pixels = vramPixels(video.frames.bytes(), read.frame, address);
    uint8_t result = 0;
    if (video.gdg.readFormat & 0x80) {
        for (int i = 0; i < 8; ++i)
            if ((pixels[i] & read.planeMask) == read.colour) result |= static_cast<uint8_t>(1 << i);
    } else {
        for (int i = 0; i < 8; ++i)
            if (pixels[i] & read.colour) result |= static_cast<uint8_t>(1 << i);
    }
    return result;
}

} // namespace tavelin
