#include "sound/bit_sound.h"
#include "sound/channels.h"

#include <gtest/gtest.h>

using namespace tavelin;

namespace {

class BitSoundTest : public ::testing::Test {
protected:
    void SetUp() override { sound.outputRate = 11025; }
    void append(int level, uint32_t tStates) { bitSoundAppend(buffer, sound, level, tStates); }
    const MixerChannel& channel4() const { return sound.channels[ToneLineChannel]; }

    SoundChannels sound{};
    BitSoundBuffer buffer{};
};

TEST_F(BitSoundTest, AppendsTheSamplesOfTheTimeTheLevelHeld) {
    struct Case {
        int level;
        uint32_t tStates;
        int32_t count;
        uint8_t sample;
    };
    const Case cases[] = {
        {1, 321, 0, 0x7F},   {1, 322, 1, 0x7F},   {0, 65536, 203, 0x80},
        {0, 65537, 0, 0x80}, {1, 3371, 10, 0x7F}, {1, 0, 0, 0x7F},
    };
    for (const Case& c : cases) {
        BitSoundBuffer b{};
        bitSoundAppend(b, sound, c.level, c.tStates);
        EXPECT_EQ(b.fill, c.count) << c.tStates;
        for (int i = 0; i < c.count; ++i) ASSERT_EQ(b.bytes[i], c.sample) << c.tStates;
        for (int i = c.count; i < BitSoundBufferSize; ++i) ASSERT_EQ(b.bytes[i], 0) << c.tStates;
    }
}

TEST_F(BitSoundTest, FractionsAreDroppedAtEveryCall) {
    for (int i = 0; i < 10; ++i) append(1, 321);
    EXPECT_EQ(buffer.fill, 0);
}

TEST_F(BitSoundTest, AFullBufferGoesToChannel4AndFillingGoesOnFromItsStart) {
    for (int i = 0; i < 4; ++i) append(1, 65536); // 812 samples of level 1
    EXPECT_EQ(channel4().sampleCount, 0);
    append(0, 65536); // 203 of level 0: 188 complete the buffer, 15 start the next
    const MixerChannel& c = channel4();
    EXPECT_EQ(c.kind, ChannelKind::Samples);
    EXPECT_EQ(c.sampleCount, 1000);
    EXPECT_EQ(c.sampleRate, 11025);
    EXPECT_EQ(c.position, 0);
    for (int i = 0; i < 812; ++i) ASSERT_EQ(c.blocks[c.block][i], 127) << i;
    for (int i = 812; i < 1000; ++i) ASSERT_EQ(c.blocks[c.block][i], -128) << i;
    EXPECT_EQ(buffer.fill, 15);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(buffer.bytes[i], 0x80) << i;
}

TEST_F(BitSoundTest, FlushHandsOverWhatGatheredAtFullVolume) {
    append(1, 3371);
    append(0, 3371);
    bitSoundFlush(buffer, sound);
    const MixerChannel& c = channel4();
    EXPECT_EQ(c.kind, ChannelKind::Samples);
    EXPECT_EQ(c.frequency, 11025);
    EXPECT_EQ(c.volume, 255);
    EXPECT_EQ(c.sampleCount, 20);
    EXPECT_EQ(c.blocks[c.block][9], 127);
    EXPECT_EQ(c.blocks[c.block][10], -128);
    EXPECT_EQ(buffer.fill, 0);
}

TEST_F(BitSoundTest, FlushWithNothingGatheredGivesChannel4BackToTheTone) {
    soundSetTone(sound, ToneLineChannel, 440, 255);
    append(1, 3371);
    bitSoundFlush(buffer, sound);
    bitSoundFlush(buffer, sound);
    EXPECT_EQ(channel4().kind, ChannelKind::Square);
    EXPECT_EQ(channel4().frequency, 11025); // as the last hand-over left it
    EXPECT_EQ(channel4().volume, 255);
}

} // namespace
