#pragma once

#include "sound/audio_output.h"
#include "sound/mixer.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace tavelin {

// The host's audio device through SDL2: unsigned 8-bit mono blocks of 512 samples. A ring of n
// mixed blocks (n the block count, clamped to 2-32) circulates: whenever the device asks for
// sound, SDL's audio thread hands it the oldest block and mixes that block anew, so each block
// is mixed about n blocks before it plays. The blocks hold silence until their first mix. Without
// an audio device the output stays closed and the machine silent, with no message.
class SdlAudio final : public AudioOutput {
public:
    static constexpr int MinBlocks = 2;
    static constexpr int MaxBlocks = 32;

    SdlAudio() = default;
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool open(SoundChannels& sound, int rate, int blockCount) override;
    void close() override;

    bool isOpen() const { return device_ != 0; }
    int blockCount() const { return blockCount_; }

private:
    void play(uint8_t* stream, int length);

    SoundChannels* sound_ = nullptr;
    uint32_t device_ = 0;
    bool subsystemStarted_ = false;
    // Set while the output shuts down: the audio thread then mixes no more.
    std::atomic<bool> closing_{false};

    // Touched only by the audio thread while the device is open.
    Mixer mixer_;
    std::array<std::array<uint8_t, MixBlockSize>, MaxBlocks> blocks_{};
    int blockCount_ = 0;
    int oldest_ = 0;
    int handedOut_ = 0; // bytes of the oldest block already given to the device
};

} // namespace tavelin
