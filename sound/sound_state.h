#pragma once

#include "sound/bit_sound.h"
#include "sound/channels.h"
#include "sound/psg.h"

namespace tavelin {

// The machine's sound: the channel table that the mixer reads, the PSG, and the samples of the
// 1-bit sound line not yet handed to the mixer.
struct SoundState {
    SoundChannels channels;
    PsgState psg;
    BitSoundBuffer bitSound;

    friend bool operator==(const SoundState&, const SoundState&) = default;
};

// The machine reset's sound step: every channel silent, the PSG reset with first channel 0, the
// sound line's buffer cleared.
void soundReset(SoundState& sound);

} // namespace tavelin
