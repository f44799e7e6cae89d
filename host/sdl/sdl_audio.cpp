#include "host/sdl/sdl_audio.h"

#include "sound/shared_field.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>

namespace tavelin {

SdlAudio::~SdlAudio() {
    close();
}

bool SdlAudio::open(SoundChannels& sound, int rate, int blockCount) {
    close();
    mixerReset(sound, mixer_);
    if (rate == 0) return true;
    closing_ = false;
    blockCount_ = std::clamp(blockCount, MinBlocks, MaxBlocks);
    oldest_ = 0;
    handedOut_ = 0;
    for (auto& block : blocks_) block.fill(SilentSample);
    sound_ = &sound;

    // SDL would turn SIGINT and SIGTERM into quit events that nobody reads here.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    subsystemStarted_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = rate;
    wanted.format = AUDIO_U8;
    wanted.channels = 1;
    wanted.samples = MixBlockSize;
    wanted.callback = [](void* self, Uint8* stream, int length) {
        static_cast<SdlAudio*>(self)->play(stream, length);
    };
    wanted.userdata = this;
    // No changes allowed: SDL converts to whatever the device plays.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device_ == 0) {
        close();
        return false;
    }
    sharedStore(sound.outputRate, rate);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudio::close() {
    closing_ = true;
    if (device_ != 0) {
        // Returns once the audio thread has left the callback and stopped.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (subsystemStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
    }
    if (sound_) sharedStore(sound_->outputRate, 0);
    sound_ = nullptr;
}

// SDL's audio thread: the device wants length bytes. Each block handed out in full is mixed
// anew and goes to the back of the ring; while the output closes, blocks are silenced instead.
void SdlAudio::play(uint8_t* stream, int length) {
    while (length > 0) {
        auto& block = blocks_[oldest_];
        int n = std::min(length, MixBlockSize - handedOut_);
        std::memcpy(stream, block.data() + handedOut_, static_cast<size_t>(n));
        stream += n;
        length -= n;
        handedOut_ += n;
        if (handedOut_ < MixBlockSize) break;
        handedOut_ = 0;
        if (closing_ || sharedLoad(sound_->outputRate) == 0)
            block.fill(SilentSample);
        else
            mixBlock(*sound_, mixer_, block);
        oldest_ = (oldest_ + 1) % blockCount_;
    }
}

} // namespace tavelin
