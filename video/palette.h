#pragma once

// The host palette and the border. In MZ-800 mode the colour codes of the palette group (code
// >> 2 equal to the group) are shown in the colours of the four palette registers, every other
// code in its own colour; in MZ-700 mode every code in its own colour. The border colour comes
// from scroll register 6, straight from the table.

#include "host/host_services.h"

#include <cstdint>

namespace tavelin {

struct VideoState;
struct VideoContext;

// The colour of each colour code, and the grey that replaces it in black-and-white.
inline constexpr HostPalette ColourTable = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0x90},
    {0x90, 0x00, 0x00},
    {0x80, 0x00, 0x80},
    {0x00, 0x90, 0x00},
    {0x00, 0x80, 0x80},
    {0x90, 0x90, 0x00},
    {0xA8, 0xA8, 0xA8},
    {0x54, 0x54, 0x54},
    {0x00, 0x00, 0xFF},
    {0xFF, 0x00, 0x00},
    {0xFF, 0x00, 0xFF},
    {0x00, 0xFF, 0x00},
    {0x00, 0xFF, 0xFF},
    {0xFF, 0xFF, 0x00},
    {0xFF, 0xFF, 0xFF},
}};

inline constexpr HostPalette GreyTable = [] {
    constexpr uint8_t greys[16] = {0x00, 0x10, 0x20, 0x30, 0x60, 0x70, 0xA0, 0xC0,
                                   0x40, 0x50, 0x80, 0x90, 0xB0, 0xD0, 0xE0, 0xF0};
    HostPalette table{};
    for (int i = 0; i < 16; ++i) table[i] = {greys[i], greys[i], greys[i]};
    return table;
}();

inline const HostPalette& colourTable(bool blackWhite) {
    return blackWhite ? GreyTable : ColourTable;
}

// The 16 host palette entries for the registers and the mode.
HostPalette videoPalette(const VideoState& video, bool mz800);
// Sets the host palette and marks the whole picture dirty.
void videoRebuildPalette(VideoState& video, const VideoContext& context);
// Switches between colours and greys. The border keeps its colour until it is drawn again.
void videoToggleBlackWhite(VideoState& video, const VideoContext& context);
void videoDrawBorder(const VideoState& video, HostServices& host);

} // namespace tavelin
