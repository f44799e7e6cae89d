#include "sound/bit_sound.h"
#include "sound/channels.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tavelin;

namespace {

TEST(SoundChannels, SetToneClampsTheVolumeAndKeepsTheRest) {
    struct Case {
        int channel;
        int32_t frequency, volume;
        int32_t storedVolume;
    };
    const Case cases[] = {{2, 440, 300, 255}, {2, 440, -5, 0}, {0, 1000, 128, 128}};
    for (const Case& c : cases) {
        SoundChannels sound{};
        sound.outputRate = 11025;
        MixerChannel& channel = sound.channels[c.channel];
        channel.kind = ChannelKind::Noise;
        channel.position = 7;
        channel.phase = 9;
        soundSetTone(sound, c.channel, c.frequency, c.volume);
        EXPECT_EQ(channel.frequency, c.frequency);
        EXPECT_EQ(channel.volume, c.storedVolume) << c.volume;
        EXPECT_EQ(channel.kind, ChannelKind::Noise);
        EXPECT_EQ(channel.position, 7);
        EXPECT_EQ(channel.phase, 9u);
    }
}

TEST(SoundChannels, ChannelsOutsideTheTableAreIgnored) {
    SoundChannels sound{};
    sound.outputRate = 11025;
    const SoundChannels before = sound;
    const uint8_t samples[] = {1, 2};
    for (int channel : {5, -1, 100}) {
        soundSetTone(sound, channel, 440, 255);
        soundSetKind(sound, channel, ChannelKind::Noise);
        soundSetSamples(sound, channel, samples, 2, 11025);
    }
    EXPECT_EQ(sound, before);
}

TEST(SoundChannels, WithoutAnOutputOnlyTheSamplesAreRecorded) {
    SoundChannels sound{};
    soundSetTone(sound, 1, 440, 255);
    soundSetKind(sound, 1, ChannelKind::Noise);
    EXPECT_EQ(sound, SoundChannels{});
    const uint8_t samples[] = {0x7F, 0x80, 0x10};
    soundSetSamples(sound, 1, samples, 3, 8000);
    const MixerChannel& c = sound.channels[1];
    EXPECT_EQ(c.kind, ChannelKind::Samples);
    EXPECT_EQ(c.sampleCount, 3);
    EXPECT_EQ(c.sampleRate, 8000);
    EXPECT_EQ(c.blocks[c.block][0], 127);
    EXPECT_EQ(c.blocks[c.block][1], -128);
    EXPECT_EQ(c.blocks[c.block][2], 16);
}

// The mixer plays the block of the last hand-over while the next is written into the other
// block, so a hand-over never changes the samples being played.
TEST(SoundChannels, HandOversUseTheTwoBlocksInTurnAndRestartTheBlock) {
    SoundChannels sound{};
    sound.outputRate = 11025;
    MixerChannel& c = sound.channels[4];
    soundSetTone(sound, 4, 11025, 200);
    std::vector<uint8_t> first(1000, 0x7F), second(600, 0x80);
    soundSetSamples(sound, 4, first.data(), 1000, 11025);
    int32_t played = c.block;
    c.position = 300;
    c.phase = 5;
    soundSetSamples(sound, 4, second.data(), 600, 11025);
    EXPECT_NE(c.block, played);
    EXPECT_EQ(c.sampleCount, 600);
    EXPECT_EQ(c.position, 0);
    EXPECT_EQ(c.phase, 0u);
    EXPECT_EQ(c.frequency, 11025);
    EXPECT_EQ(c.volume, 200);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(c.blocks[played][i], 127) << i;
    for (int i = 0; i < 600; ++i) ASSERT_EQ(c.blocks[c.block][i], -128) << i;
    // A block longer than the channel's memory is cut to it.
    std::vector<uint8_t> third(1500, 0x01);
    soundSetSamples(sound, 4, third.data(), 1500, 11025);
    EXPECT_EQ(c.sampleCount, SampleBlockSize);
}

TEST(SoundChannels, SilenceAllClearsEveryFrequencyAndVolume) {
    SoundChannels sound{};
    sound.outputRate = 11025;
    for (int i = 0; i < ChannelCount; ++i) soundSetTone(sound, i, 100 + i, 50 + i);
    soundSilenceAll(sound);
    for (const MixerChannel& c : sound.channels) {
        EXPECT_EQ(c.frequency, 0);
        EXPECT_EQ(c.volume, 0);
    }
}

} // namespace
