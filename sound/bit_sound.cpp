#include "sound/bit_sound.h"

namespace tavelin {

namespace {

constexpr uint32_t LongestLevel = 65536;
constexpr uint8_t LevelHigh = 0x7F;
constexpr uint8_t LevelLow = 0x80;

} // namespace

static_assert(BitSoundBufferSize <= SampleBlockSize);

void bitSoundAppend(BitSoundBuffer& buffer, SoundChannels& sound, int level, uint32_t tStates) {
    if (tStates > LongestLevel) return;
    uint32_t count = static_cast<uint32_t>(uint64_t{tStates} * BitSoundRate / TStatesPerSecond);
    uint8_t sample = level ? LevelHigh : LevelLow;
    for (uint32_t i = 0; i < count; ++i) {
        buffer.bytes[buffer.fill++] = sample;
        if (buffer.fill == BitSoundBufferSize) {
            soundSetSamples(sound, ToneLineChannel, buffer.bytes, BitSoundBufferSize, BitSoundRate);
            buffer.fill = 0;
        }
    }
}

void bitSoundFlush(BitSoundBuffer& buffer, SoundChannels& sound) {
    if (buffer.fill == 0) {
        soundSetKind(sound, ToneLineChannel, ChannelKind::Square);
        return;
    }
    soundSetTone(sound, ToneLineChannel, BitSoundRate, 255);
    soundSetSamples(sound, ToneLineChannel, buffer.bytes, buffer.fill, BitSoundRate);
    buffer.fill = 0;
}

} // namespace tavelin
