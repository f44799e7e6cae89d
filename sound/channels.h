#pragma once

#include <cstdint>

namespace tavelin {

// The five mixer channels through which the machine sounds. The devices set a channel's kind,
// frequency and volume, or hand it a block of samples; the mixer turns the table into output
// samples, 512 at a time.
//   0-2  PSG tone channels (Square)       3  PSG noise channel (Noise)
//   4    the 8253 tone (Square), or the 1-bit sound line while it produces samples (Samples)
// The emulation and the mixer share the table without a lock (see shared_field.h): each field
// and each sample byte is read and written whole. The mixer reads a channel at the start of each
// block and writes back its position and phase.
enum class ChannelKind : int32_t { Square = 0, Noise = 1, Samples = 3 };

inline constexpr int ChannelCount = 5;
inline constexpr int ToneLineChannel = 4; // the 8253 tone or the 1-bit sound line

// Samples: a block handed to a channel is copied into the channel's own memory, into the one of
// its two blocks that the mixer is not playing, so the samples stay as they were at the hand-over.
inline constexpr int SampleBlockSize = 1000;

struct MixerChannel {
    ChannelKind kind;
    int32_t frequency;   // Square: tone Hz. Noise: shift rate Hz. Samples: sounds while not 0
    int32_t volume;      // linear amplitude 0-255; 0 silences the channel
    int32_t block;       // Samples: the block being played, 0 or 1
    int32_t sampleCount; // Samples: samples in the block
    int32_t sampleRate;  // Samples: the rate the block was recorded at, Hz
    int32_t position;    // Samples: the current sample, advanced by the mixer
    uint32_t phase;      // the mixer's phase accumulator; its meaning depends on the kind
    int8_t blocks[2][SampleBlockSize];

    friend bool operator==(const MixerChannel&, const MixerChannel&) = default;
};

// The channel table and the rate of the open output (0 while none is open: then only
// soundSetSamples changes the table).
struct SoundChannels {
    MixerChannel channels[ChannelCount];
    int32_t outputRate;

    friend bool operator==(const SoundChannels&, const SoundChannels&) = default;
};

// Each does nothing for a channel outside 0-4.
// The frequency and the volume (clamped to 0-255); nothing while no output is open.
void soundSetTone(SoundChannels& sound, int channel, int32_t frequency, int32_t volume);
// The kind; nothing while no output is open.
void soundSetKind(SoundChannels& sound, int channel, ChannelKind kind);
// A block of samples (0x80 is -128, 0x7F +127), played at rate from its start; at most
// SampleBlockSize are taken. Works with or without an open output. Frequency and volume stay.
void soundSetSamples(SoundChannels& sound, int channel, const uint8_t* samples, int32_t count,
                     int32_t rate);
// Frequency 0 and volume 0 on every channel.
void soundSilenceAll(SoundChannels& sound);

} // namespace tavelin
