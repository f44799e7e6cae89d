#include "sound/mixer.h"

#include "sound/shared_field.h"

#include <algorithm>

namespace tavelin {

namespace {

constexpr int32_t High = 127;
constexpr int32_t Low = -128;
constexpr uint32_t PhaseOne = 65536;   // Square and Noise: one cycle or one shift
constexpr int64_t SampleUnits = 32768; // Samples: one output sample of phase
constexpr uint32_t NoiseFeedback = 0x08000001;

// What the mixer reads of a channel at the start of a block.
struct ChannelView {
    ChannelKind kind;
    int32_t frequency;
    int32_t volume;
    uint32_t phase;
};

ChannelView view(const MixerChannel& c) {
    return {sharedLoad(c.kind), sharedLoad(c.frequency), sharedLoad(c.volume), sharedLoad(c.phase)};
}

void mixSquare(MixerChannel& c, const ChannelView& v, int32_t rate, int32_t* sum) {
    if (v.frequency >= rate / 2) return;
    uint32_t step = static_cast<uint32_t>(int64_t{v.frequency} * PhaseOne / rate);
    uint32_t phase = v.phase & 0xFFFF;
    int32_t high = High * v.volume, low = Low * v.volume;
    for (int i = 0; i < MixBlockSize; ++i) {
        sum[i] += (phase & 0x8000) ? high : low;
        phase = (phase + step) & 0xFFFF;
    }
    sharedStore(c.phase, phase);
}

void mixNoise(MixerChannel& c, const ChannelView& v, int32_t rate, uint32_t& reg, int32_t* sum) {
    // Up to the output rate the register shifts at the frequency; above it, once a sample, with
    // the level lowered by rate / frequency.
    uint32_t step = PhaseOne;
    int32_t amplitude = static_cast<int32_t>(int64_t{rate} * v.volume / v.frequency);
    if (v.frequency <= rate) {
        step = static_cast<uint32_t>(int64_t{v.frequency} * PhaseOne / rate);
        amplitude = v.volume;
    }
    uint32_t phase = v.phase;
    int32_t high = High * amplitude, low = Low * amplitude;
    for (int i = 0; i < MixBlockSize; ++i) {
        phase += step;
        if (phase >= PhaseOne) {
            reg = noiseShift(reg);
            phase %= PhaseOne;
        }
        sum[i] += (reg & 1) ? high : low;
    }
    sharedStore(c.phase, phase);
}

// The block at its own rate S on the output rate R. One output sample is 32768 units of the
// phase t, one block sample m = R * 32768 / S units. While t < m the output moves linearly from
// the current block sample toward the next (k steps of a); past m the block moves on by t / m
// samples.
void mixSamples(MixerChannel& c, const ChannelView& v, int32_t rate, int32_t* sum) {
    // Acquired before the rest: the block's bytes are those of its hand-over.
    int32_t block = sharedLoad(c.block, std::memory_order_acquire) & 1;
    int64_t count = std::min<int64_t>(sharedLoad(c.sampleCount), SampleBlockSize);
    int64_t sampleRate = sharedLoad(c.sampleRate);
    if (count <= 0 || sampleRate <= 0) return;
    const int8_t* samples = c.blocks[block];
    auto sample = [&](int64_t index) { return int64_t{sharedLoad(samples[index])} * v.volume; };

    int64_t m = std::max<int64_t>(int64_t{rate} * SampleUnits / sampleRate, 1);
    int64_t t = v.phase;
    int64_t o = sharedLoad(c.position) % count;
    int64_t u = sample(o), d = 0, k = 0, a = 1;
    if (t < m) {
        d = sample((o + 1) % count);
        k = t / SampleUnits + 1;
        a = (m - t % SampleUnits) / SampleUnits + 1;
    }
    for (int i = 0; i < MixBlockSize; ++i) {
        if (t < m) {
            sum[i] += static_cast<int32_t>(u + (d - u) * k / a);
            t += SampleUnits;
            ++k;
            continue;
        }
        o = (o + t / m) % count;
        t = t % m + SampleUnits;
        u = sample(o);
        sum[i] += static_cast<int32_t>(u);
        if (t < m) {
            k = 1;
            a = (m - t) / SampleUnits + 1;
            d = sample((o + 1) % count);
        }
    }
    sharedStore(c.position, static_cast<int32_t>(o));
    sharedStore(c.phase, static_cast<uint32_t>(t));
}

} // namespace

uint32_t noiseShift(uint32_t reg) {
    reg <<= 1;
    if (reg & 0x80000000u) reg ^= NoiseFeedback;
    return reg;
}

void mixerReset(SoundChannels& sound, Mixer& mixer) {
    for (MixerChannel& c : sound.channels) {
        sharedStore(c.frequency, 0);
        sharedStore(c.volume, 0);
        sharedStore(c.phase, 0u);
    }
    mixer.noiseRegister = 1;
    sharedStore(sound.outputRate, 0);
}

void mixBlock(SoundChannels& sound, Mixer& mixer, std::span<uint8_t, MixBlockSize> out) {
    int32_t rate = sharedLoad(sound.outputRate);
    if (rate <= 0) {
        std::fill(out.begin(), out.end(), SilentSample);
        return;
    }
    int32_t* sum = mixer.accumulator;
    for (int channel = 0; channel < ChannelCount; ++channel) {
        MixerChannel& c = sound.channels[channel];
        ChannelView v = view(c);
        if (v.frequency <= 0 || v.volume <= 0 || !(ChannelMask & (1u << channel))) continue;
        switch (v.kind) {
        case ChannelKind::Square: mixSquare(c, v, rate, sum); break;
        case ChannelKind::Noise: mixNoise(c, v, rate, mixer.noiseRegister, sum); break;
        case ChannelKind::Samples: mixSamples(c, v, rate, sum); break;
        }
    }
    for (int i = 0; i < MixBlockSize; ++i) {
        int32_t y = sum[i] * MasterVolume / 255 / 255;
        out[i] = static_cast<uint8_t>(std::clamp(y, -128, 127) + 128);
        sum[i] = 0;
    }
}

} // namespace tavelin
