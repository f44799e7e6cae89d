#pragma once

#include "video/dirty_rect.h"
#include "video/frame_buffer.h"
#include "video/gdg.h"
#include "video/scroll.h"

#include <array>
#include <cstdint>
#include <type_traits>

namespace tavelin {

class HostServices;

// The display: the GDG's frames and registers, the scroll registers, the part of the window
// still to be presented and the grey-palette switch. A default record is the state at program
// start.
//
// A write to the shown frame only sets the bit of its VRAM byte in writtenVram; the bits join the
// dirty rectangle (as the window rectangles of their bytes) when it is next looked at, through
// videoDirtyRect. That keeps a write to a few stores, and the rectangle is the same.
struct VideoState {
    FrameBuffer frames{};
    GdgState gdg{};
    ScrollState scroll{};
    DirtyRect dirty{};                       // use videoDirtyRect to read it
    std::array<uint64_t, 256> writtenVram{}; // bit k: VRAM byte 0x8000 + k of the shown frame
    bool blackWhite = false;                 // the grey table replaces the colour table
};

static_assert(std::is_trivially_copyable_v<VideoState>);

// What the display reads of the rest of the machine, handed in by the wiring: the host that shows
// the picture, the MZ-700 text screen and character patterns, and the machine mode.
struct VideoContext {
    HostServices& host;
    const uint8_t* textVram; // 4096 bytes: character codes at 0-2047, attributes at 2048-4095
    uint8_t* cgRam;          // 4096 bytes: 512 patterns of 8 lines, top line first
    bool mz800;              // MZ-800 mode; in MZ-700 mode the text screen is shown
};

} // namespace tavelin
