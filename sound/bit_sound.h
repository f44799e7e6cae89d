#pragma once

#include "sound/channels.h"

#include <cstdint>

namespace tavelin {

// The machine's 1-bit sound line (8255 port C bit 0, while E008 does not give it to the 8253)
// turned into samples: each level the line held is appended for as long as it held, at 11025
// samples a second, 0x7F for 1 and 0x80 for 0. A full buffer of 1000 samples is handed to mixer
// channel 4 at once; the repaint timer hands over what has gathered at every tick.
inline constexpr uint32_t TStatesPerSecond = 3'546'895;
inline constexpr int32_t BitSoundRate = 11025;
inline constexpr int32_t BitSoundBufferSize = 1000;

struct BitSoundBuffer {
    uint8_t bytes[BitSoundBufferSize];
    int32_t fill; // 0-999

    friend bool operator==(const BitSoundBuffer&, const BitSoundBuffer&) = default;
};

// Samples of level (0 or 1) for tStates T-states. The fraction of a sample is dropped at every
// call; a level held longer than 65536 T-states (a line at rest) appends nothing.
void bitSoundAppend(BitSoundBuffer& buffer, SoundChannels& sound, int level, uint32_t tStates);

// The repaint timer's hand-over: the gathered samples to channel 4, or, with none gathered,
// channel 4 back to its tone role.
void bitSoundFlush(BitSoundBuffer& buffer, SoundChannels& sound);

} // namespace tavelin
