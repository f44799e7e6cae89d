#pragma once

#include <cstdint>

namespace tavelin {

// The GDG's display mode register (3 bits), written by OUT CE. Bit 2 selects the 640-pixel
// modes, whose second VRAM bank IN E0 maps at A000-BFFF in MZ-800 mode.
inline uint8_t DisplayMode = 0;

} // namespace tavelin
