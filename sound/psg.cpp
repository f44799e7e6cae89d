#include "sound/psg.h"

namespace tavelin {

namespace {

constexpr int32_t PsgClockHz = 111052; // the tone divider's input, over N + 1
constexpr int32_t PsgHighestTone = 15000;
constexpr int32_t NoiseRates[3] = {20000, 10000, 5000}; // noise control 0-2
constexpr uint8_t NoiseFollowsTone2 = 3;

void flush(PsgState& psg, SoundChannels& sound) {
    for (int i = 0; i < PsgChannelCount; ++i)
        if (psg.dirty & (1 << i))
            soundSetTone(sound, psg.firstChannel + i, psg.frequencies[i], psg.volumes[i]);
    psg.dirty = 0;
}

void attenuation(PsgState& psg, uint8_t value) {
    int channel = (value - 0x90) / 32;
    int32_t volume = (15 - (value & 0x0F)) * 16;
    if (volume == psg.volumes[channel]) return;
    psg.volumes[channel] = volume;
    psg.dirty |= static_cast<uint8_t>(1 << channel);
}

// Bit 2 chooses between two kinds of noise on the chip; the emulation has one.
void noiseControl(PsgState& psg, uint8_t value) {
    psg.noiseControl = value & 3;
    psg.frequencies[PsgNoiseChannel] =
        psg.noiseControl == NoiseFollowsTone2 ? psg.frequencies[2] : NoiseRates[psg.noiseControl];
    psg.dirty |= 1 << PsgNoiseChannel;
}

void toneData(PsgState& psg, uint8_t value) {
    int32_t period = (value & 0x3F) * 16 + (psg.latch & 0x0F);
    int32_t frequency = PsgClockHz / (period + 1);
    if (frequency > PsgHighestTone) frequency = 0;
    int channel = (psg.latch - 0x80) / 32;
    if (frequency == psg.frequencies[channel]) return;
    if (channel == 2 && psg.noiseControl == NoiseFollowsTone2) {
        psg.frequencies[PsgNoiseChannel] = frequency;
        psg.dirty |= 1 << PsgNoiseChannel;
    }
    psg.frequencies[channel] = frequency;
    psg.dirty |= static_cast<uint8_t>(1 << channel);
}

} // namespace

void psgReset(PsgState& psg, SoundChannels& sound, int firstChannel) {
    psg = PsgState{};
    psg.firstChannel = firstChannel;
    soundSetKind(sound, firstChannel, ChannelKind::Square);
    soundSetKind(sound, firstChannel + 1, ChannelKind::Square);
    soundSetKind(sound, firstChannel + 2, ChannelKind::Square);
    soundSetKind(sound, firstChannel + 3, ChannelKind::Noise);
}

void psgWrite(PsgState& psg, SoundChannels& sound, uint8_t value) {
    if (value & 0x80) {
        switch (value & 0xF0) {
        case 0x80:
        case 0xA0:
        case 0xC0: psg.latch = value; return;
        case 0xE0: noiseControl(psg, value); break;
        default: attenuation(psg, value); break; // 0x90, 0xB0, 0xD0, 0xF0
        }
    } else {
        if ((psg.latch & 0xC0) == 0) return; // no tone latched since the reset
        toneData(psg, value);
    }
    if (psg.dirty) flush(psg, sound);
}

} // namespace tavelin
