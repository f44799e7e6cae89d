#pragma once

#include "sound/channels.h"

#include <cstdint>
#include <span>

namespace tavelin {

// The mixer: turns the channel table into blocks of 512 unsigned 8-bit mono samples at the
// output rate, in integer arithmetic and without allocation. It reads each channel once at the
// start of a block and writes back the channel's position and phase at its end, so a change to
// the table takes effect at the next block.
//   Square   +127 or -128 times the volume by bit 15 of a 16-bit phase advanced by
//            frequency * 65536 / rate a sample; silent from half the output rate up
//   Noise    +127 or -128 by bit 0 of the shared noise register, shifted at the frequency
//            (at most once a sample; faster noise is scaled down instead)
//   Samples  the channel's block at its own rate, linearly interpolated, repeated from its start
//            until a new block comes
// The sum of the channels is scaled by MasterVolume / 65025, clamped to -128..127 and offset by
// 128; a block with nothing sounding is all 0x80.
inline constexpr int MixBlockSize = 512;
inline constexpr int32_t MasterVolume = 100;
inline constexpr uint32_t ChannelMask = 0x1F; // bit i: channel i is mixed
inline constexpr uint8_t SilentSample = 0x80;

struct Mixer {
    uint32_t noiseRegister = 1; // shared by every Noise channel
    int32_t accumulator[MixBlockSize]{};
};

// One shift of the noise register: left by one, and where the top bit comes out set, 0x08000001
// folded in.
uint32_t noiseShift(uint32_t reg);

// The first step of opening an output: every channel's frequency, volume and phase 0, the noise
// register 1, the output rate 0 (the output sets it once it plays).
void mixerReset(SoundChannels& sound, Mixer& mixer);

// The next block at the table's output rate; silence while the rate is 0.
void mixBlock(SoundChannels& sound, Mixer& mixer, std::span<uint8_t, MixBlockSize> out);

} // namespace tavelin
