#include "sound/audio_recorder.h"

#include "sound/bit_sound.h"
#include "sound/shared_field.h"

#include <algorithm>

namespace tavelin {

bool AudioRecorder::open(SoundChannels& sound, int rate, int) {
    close();
    mixerReset(sound, mixer_);
    if (rate <= 0) return true;
    sound_ = &sound;
    rate_ = rate;
    lastClock_ = 0;
    tStates_ = 0;
    samples_.clear();
    sharedStore(sound.outputRate, rate);
    return true;
}

void AudioRecorder::close() {
    if (!sound_) return;
    sharedStore(sound_->outputRate, 0);
    sound_ = nullptr;
}

// Each sample stands for 1 / rate seconds: the recording holds those whose whole period emulated
// time has covered.
std::span<const uint8_t> AudioRecorder::recorded() const {
    uint64_t due = tStates_ * static_cast<uint64_t>(rate_) / TStatesPerSecond;
    return std::span<const uint8_t>(samples_).first(std::min<size_t>(samples_.size(), due));
}

void AudioRecorder::emulatedTime(uint32_t clock) {
    if (!sound_) return;
    tStates_ += clock - lastClock_;
    lastClock_ = clock;
    uint64_t due = tStates_ * static_cast<uint64_t>(rate_) / TStatesPerSecond;
    // A block is mixed once emulated time reaches its first sample, from the channels as they
    // are then, as a device mixes a block before it plays it.
    while (samples_.size() <= due) {
        samples_.resize(samples_.size() + MixBlockSize);
        mixBlock(*sound_, mixer_,
                 std::span<uint8_t, MixBlockSize>(samples_.end() - MixBlockSize, MixBlockSize));
    }
}

} // namespace tavelin
