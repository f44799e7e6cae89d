#pragma once

#include "sound/audio_output.h"
#include "sound/mixer.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tavelin {

// An output without a device: it mixes on the emulation thread in step with emulated time, one
// block of 512 samples for every 512 samples' worth of T-states since it opened, and keeps every
// sample. The same run therefore gives the same samples every time, however fast it runs.
class AudioRecorder final : public AudioOutput {
public:
    bool open(SoundChannels& sound, int rate, int blockCount) override;
    void close() override;
    void emulatedTime(uint32_t clock) override;

    int rate() const { return rate_; }
    // Every sample mixed: whole blocks, the last of them mixed ahead of emulated time.
    const std::vector<uint8_t>& samples() const { return samples_; }
    // The samples whose time emulated time has reached: a recording as long as the run, to the
    // sample.
    std::span<const uint8_t> recorded() const;

private:
    SoundChannels* sound_ = nullptr;
    Mixer mixer_;
    int rate_ = 0;
    uint32_t lastClock_ = 0;
    uint64_t tStates_ = 0; // emulated time since the output opened
    std::vector<uint8_t> samples_;
};

} // namespace tavelin
