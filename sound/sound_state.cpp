#include "sound/sound_state.h"

namespace tavelin {

void soundReset(SoundState& sound) {
    soundSilenceAll(sound.channels);
    psgReset(sound.psg, sound.channels, 0);
    sound.bitSound = BitSoundBuffer{};
}

} // namespace tavelin
