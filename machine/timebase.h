#pragma once

#include "cpu/z80_state.h"

#include <cstdint>

namespace tavelin {

// The machine's clocks. One 17.734475 MHz crystal (the PAL colour subcarrier times 4) makes the
// processor clock and the display's line and frame; every periodic signal here is a whole number
// of its periods, counted in T-states of the processor clock from the start of the run.

// The processor clock: the crystal divided by 5, 3,546,895 Hz (Sharp MZ-800 service manual,
// 4-2-3 "Clock generator and timing generator": 17.734 MHz / 5 = 3.547 MHz).
inline constexpr uint64_t CrystalHz = 17'734'475;
inline constexpr TStates ClockHz = 3'546'895;
static_assert(CrystalHz == 5 * uint64_t{ClockHz});

// A display line: 1136 crystal periods, 227.2 T-states, 64.056 us, a line rate of 15,611.3 Hz
// (the line period of 64.056 us measured with a logic analyser in the sharpmz forum's
// "MZ-700 demos" thread; sharpmz.no "MZ-700 - 8253 functions": counter 1 counts 15.611 kHz).
// Line k (from 0) ends at the T-state ceil((k + 1) * 227.2): four lines of 227 T-states and one
// of 228 in every five, with nothing lost over any run.
inline constexpr uint64_t LineCrystalPeriods = 1136;
inline constexpr uint64_t lineEnd(uint64_t line) {
    return ((line + 1) * LineCrystalPeriods + 4) / 5;
}

// A frame: 312 lines (PAL), 70,886.4 T-states, 50.04 Hz. The picture is 200 rasters (service
// manual, 4-2-4 "Display address generator"): /VBLK, read at 8255 port C bit 7, is high while
// they are drawn, lines 0-199 of the frame, and low in the vertical blanking, the other 112
// lines (7.17 ms, 35.9% of the frame). Programs wait for its falling edge to write the VRAM.
inline constexpr uint32_t FrameLines = 312;
inline constexpr uint32_t DisplayedLines = 200;

// /VSYNC (IN CE bit 4) is low for 3 lines in the blanking, 44 lines after the picture, the lower
// border of a PAL picture of 288 visible lines. The documents give neither figure; these are
// PAL's 2.5-line vertical sync rounded up and a picture centred on the screen.
inline constexpr uint32_t VsyncFirstLine = DisplayedLines + 44;
inline constexpr uint32_t VsyncLines = 3;

// The cursor blink (8255 port C bit 6): the first half of the 556 dual timer, about 1.5 Hz. The
// documents give no figure: this period of 663 ms, high for its first 265 ms, is the one the
// machine's software was seen to work with.
inline constexpr uint64_t BlinkPeriodMs = 663;
inline constexpr uint64_t BlinkHighMs = 265;

inline bool blinkHigh(uint64_t now) {
    return now * 1000 % (BlinkPeriodMs * ClockHz) < BlinkHighMs * ClockHz;
}

// The tempo (E008 bit 0 and IN CE bit 0): the second half of the 556, a 32 Hz square wave, whose
// cycles the monitor counts for the length of a note (sharpmz.org, "8253 sound functions
// (Part I)": "556 tempo, timer 32Hz"). Low for the first half of each cycle.
inline constexpr uint64_t TempoHz = 32;

inline uint8_t tempoBit(uint64_t now) {
    return static_cast<uint8_t>(now * 2 * TempoHz / ClockHz & 1);
}

// T-states as host milliseconds, rounded down.
inline constexpr uint64_t tStatesToMs(uint64_t tStates) {
    return tStates * 1000 / ClockHz;
}

// Milliseconds as T-states, rounded down: ms * 3,546.895.
inline constexpr uint64_t msToTStates(uint64_t ms) {
    return ms * ClockHz / 1000;
}

} // namespace tavelin
