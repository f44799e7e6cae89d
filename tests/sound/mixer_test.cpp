#include "sound/channels.h"
#include "sound/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

using namespace tavelin;

namespace {

using Block = std::array<uint8_t, MixBlockSize>;

// The output byte of one channel's contribution: scaled by MasterVolume / 65025 toward zero,
// clamped, offset by 128.
uint8_t outputByte(int32_t sum) {
    return static_cast<uint8_t>(std::clamp(sum * 100 / 65025, -128, 127) + 128);
}

// A square wave of the given step from phase 0 at level V: bit 15 of the phase high.
uint8_t squareByte(int i, uint32_t step, int32_t volume, int count = 1) {
    bool high = ((static_cast<uint32_t>(i) * step) & 0x8000) != 0;
    return outputByte((high ? 127 : -128) * volume * count);
}

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override { sound.outputRate = 11025; }
    Block mix() {
        Block out{};
        mixBlock(sound, mixer, out);
        return out;
    }
    void tone(int channel, ChannelKind kind, int32_t frequency, int32_t volume) {
        sound.channels[channel].kind = kind;
        soundSetTone(sound, channel, frequency, volume);
    }

    SoundChannels sound{};
    Mixer mixer{};
};

struct SquareCase {
    const char* name;
    std::vector<int> channels; // Square channels at the frequency and volume below
    int32_t frequency, volume;
    uint32_t step; // 0: silent
};

class SquareCases : public MixerTest, public ::testing::WithParamInterface<SquareCase> {};

TEST_P(SquareCases, OutputBytesFollowThePhase) {
    const SquareCase& c = GetParam();
    for (int channel : c.channels) tone(channel, ChannelKind::Square, c.frequency, c.volume);
    Block out = mix();
    int count = static_cast<int>(c.channels.size());
    for (int i = 0; i < MixBlockSize; ++i) {
        uint8_t expected = c.step ? squareByte(i, c.step, c.volume, count) : SilentSample;
        ASSERT_EQ(out[i], expected) << c.name << " sample " << i;
    }
    for (int channel : c.channels)
        EXPECT_EQ(sound.channels[channel].phase, (c.step * MixBlockSize) & 0xFFFF) << c.name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Edges, SquareCases, ::testing::Values(
    SquareCase{"nothing sounding", {}, 0, 0, 0},
    SquareCase{"volume 255: 177 high, 78 low", {0}, 440, 255, 2615},
    SquareCase{"440 Hz on channel 4", {4}, 440, 255, 2615},
    SquareCase{"volume 240", {2}, 440, 240, 2615},
    SquareCase{"half the output rate is silent", {1}, 5512, 255, 0},
    SquareCase{"just below half the rate", {1}, 5511, 255, 32759},
    SquareCase{"frequency 0", {0}, 0, 255, 0},
    SquareCase{"volume 0", {0}, 440, 0, 0},
    SquareCase{"five channels clamp to 255 and 0", {0, 1, 2, 3, 4}, 440, 255, 2615}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });
// clang-format on

TEST_F(MixerTest, FullLevelBytesAre177And78AndClampTo255And0) {
    EXPECT_EQ(outputByte(127 * 255), 177);
    EXPECT_EQ(outputByte(-128 * 255), 78);
    EXPECT_EQ(outputByte(5 * 127 * 255), 255);
    EXPECT_EQ(outputByte(5 * -128 * 255), 0);
    tone(0, ChannelKind::Square, 440, 255);
    Block out = mix();
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 177);
    EXPECT_EQ(*std::min_element(out.begin(), out.end()), 78);
}

TEST_F(MixerTest, ThePhaseCarriesIntoTheNextBlock) {
    tone(0, ChannelKind::Square, 440, 255);
    mix();
    Block second = mix();
    for (int i = 0; i < MixBlockSize; ++i)
        ASSERT_EQ(second[i], squareByte(MixBlockSize + i, 2615, 255)) << i;
}

TEST(NoiseRegister, ThirtyFirstShiftFoldsTheFeedbackIn) {
    uint32_t reg = Mixer{}.noiseRegister;
    EXPECT_EQ(reg, 1u);
    for (int shift = 1; shift <= 30; ++shift) {
        reg = noiseShift(reg);
        ASSERT_EQ(reg & 1, 0u) << shift;
    }
    EXPECT_EQ(noiseShift(reg), 0x88000001u);
}

TEST_F(MixerTest, NoiseAboveTheOutputRateShiftsOncePerSampleAtALowerLevel) {
    tone(3, ChannelKind::Noise, 20000, 240); // amplitude 11025 * 240 / 20000 = 132
    Block out = mix();
    uint32_t reg = 1;
    for (int i = 0; i < MixBlockSize; ++i) {
        reg = noiseShift(reg);
        ASSERT_EQ(out[i], outputByte(((reg & 1) ? 127 : -128) * 132)) << i;
    }
    EXPECT_EQ(out[29], 103);
    EXPECT_EQ(out[30], 153); // the 31st shift sets bit 0
    EXPECT_EQ(mixer.noiseRegister, reg);
}

TEST_F(MixerTest, NoiseBelowTheOutputRateShiftsAtItsFrequency) {
    tone(3, ChannelKind::Noise, 5000, 240); // step 29721: a shift every 2.2 samples
    Block out = mix();
    uint32_t reg = 1, phase = 0;
    for (int i = 0; i < MixBlockSize; ++i) {
        phase += 29721;
        if (phase >= 65536) {
            reg = noiseShift(reg);
            phase -= 65536;
        }
        ASSERT_EQ(out[i], outputByte(((reg & 1) ? 127 : -128) * 240)) << i;
    }
    EXPECT_EQ(sound.channels[3].phase, phase);
}

// A Samples block of 220 samples at the output rate: the first output sample after the hand-over
// lies halfway from sample 0 toward sample 1, then one block sample per output sample, and the
// block repeats from its start; the next buffer goes on where this one stopped.
TEST_F(MixerTest, SamplesBlockStartsHalfwayAndRepeats) {
    std::vector<uint8_t> block(220);
    for (int i = 0; i < 220; ++i) block[i] = static_cast<uint8_t>(i * 37 - 100);
    auto value = [&](int i) { return static_cast<int8_t>(block[i % 220]) * 255; };
    soundSetTone(sound, 4, 11025, 255);
    soundSetSamples(sound, 4, block.data(), 220, 11025);
    Block first = mix();
    EXPECT_EQ(first[0], outputByte(value(0) + (value(1) - value(0)) / 2));
    for (int i = 1; i < MixBlockSize; ++i) ASSERT_EQ(first[i], outputByte(value(i))) << i;
    Block second = mix();
    for (int i = 0; i < MixBlockSize; ++i)
        ASSERT_EQ(second[i], outputByte(value(MixBlockSize + i))) << i;
}

// At 5512 Hz one block sample lasts m = 65541 units, a little over two output samples. After the
// hand-over the output ramps from sample 0 to sample 1 in a = 3 steps of (d - u) / 3; from then on
// each move leaves t just below m, so a = 1 and each block sample is held for two output samples.
TEST_F(MixerTest, SamplesAtHalfTheRateRampInThenHoldEachSample) {
    const uint8_t block[] = {0, 100, 0x9C /* -100 */, 0};
    soundSetTone(sound, 4, 11025, 255);
    soundSetSamples(sound, 4, block, 4, 5512);
    Block out = mix();
    const int32_t expected[] = {8500, 17000, 25500, 25500, -25500, -25500, 0,
                                0,    0,     0,     25500, 25500,  -25500, -25500};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(out[i], outputByte(expected[i])) << i;
}

TEST_F(MixerTest, EmptyOrSilentSamplesBlocksAreSkipped) {
    const uint8_t block[] = {0x7F};
    soundSetSamples(sound, 4, block, 0, 11025);
    soundSetTone(sound, 4, 11025, 255);
    Block out = mix();
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == SilentSample; }));
    soundSetSamples(sound, 4, block, 1, 11025);
    soundSetTone(sound, 4, 0, 255); // a Samples channel sounds only while its frequency is not 0
    out = mix();
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == SilentSample; }));
}

TEST_F(MixerTest, ResetClearsTheChannelsAndTheOutputRate) {
    tone(0, ChannelKind::Noise, 440, 255);
    sound.channels[0].phase = 1234;
    mixer.noiseRegister = 77;
    mixerReset(sound, mixer);
    EXPECT_EQ(sound.outputRate, 0);
    EXPECT_EQ(mixer.noiseRegister, 1u);
    EXPECT_EQ(sound.channels[0].frequency, 0);
    EXPECT_EQ(sound.channels[0].volume, 0);
    EXPECT_EQ(sound.channels[0].phase, 0u);
    EXPECT_EQ(sound.channels[0].kind, ChannelKind::Noise);
    Block out{};
    out.fill(1);
    mixBlock(sound, mixer, out); // no output rate: silence
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == SilentSample; }));
}

} // namespace
