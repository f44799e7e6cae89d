#include "sound/channels.h"

#include "sound/shared_field.h"

#include <algorithm>

namespace tavelin {

namespace {

bool validChannel(int channel) {
    return channel >= 0 && channel < ChannelCount;
}

bool outputOpen(const SoundChannels& sound) {
    return sharedLoad(sound.outputRate) != 0;
}

} // namespace

void soundSetTone(SoundChannels& sound, int channel, int32_t frequency, int32_t volume) {
    if (!validChannel(channel) || !outputOpen(sound)) return;
    MixerChannel& c = sound.channels[channel];
    sharedStore(c.frequency, frequency);
    sharedStore(c.volume, std::clamp(volume, 0, 255));
}

void soundSetKind(SoundChannels& sound, int channel, ChannelKind kind) {
    if (!validChannel(channel) || !outputOpen(sound)) return;
    sharedStore(sound.channels[channel].kind, kind);
}

void soundSetSamples(SoundChannels& sound, int channel, const uint8_t* samples, int32_t count,
                     int32_t rate) {
    if (!validChannel(channel)) return;
    MixerChannel& c = sound.channels[channel];
    int32_t block = sharedLoad(c.block) ^ 1;
    count = std::clamp(count, 0, SampleBlockSize);
    for (int32_t i = 0; i < count; ++i)
        sharedStore(c.blocks[block][i], static_cast<int8_t>(samples[i]));
    sharedStore(c.sampleCount, count);
    sharedStore(c.sampleRate, rate);
    sharedStore(c.position, 0);
    sharedStore(c.phase, 0u);
    // Released after the samples: a mixer that sees the new block sees its bytes.
    sharedStore(c.block, block, std::memory_order_release);
    sharedStore(c.kind, ChannelKind::Samples);
}

void soundSilenceAll(SoundChannels& sound) {
    for (int channel = 0; channel < ChannelCount; ++channel) soundSetTone(sound, channel, 0, 0);
}

} // namespace tavelin
