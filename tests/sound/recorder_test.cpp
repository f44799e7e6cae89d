#include "sound/audio_recorder.h"
#include "sound/bit_sound.h"
#include "sound/channels.h"
#include "sound/wav_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace tavelin;

namespace {

// T-states of n output samples at 11025 Hz, rounded up: 512 samples are 164,717.9 T-states.
uint32_t samplesTime(uint64_t n) {
    return static_cast<uint32_t>((n * TStatesPerSecond + 11024) / 11025);
}

TEST(AudioRecorder, OpeningClearsTheChannelsAndSetsTheRate) {
    SoundChannels sound{};
    sound.channels[2].frequency = 440;
    sound.channels[2].volume = 255;
    sound.channels[2].phase = 99;
    AudioRecorder recorder;
    EXPECT_TRUE(recorder.open(sound, 11025, 5));
    EXPECT_EQ(sound.outputRate, 11025);
    EXPECT_EQ(sound.channels[2].frequency, 0);
    EXPECT_EQ(sound.channels[2].volume, 0);
    EXPECT_EQ(sound.channels[2].phase, 0u);
    recorder.close();
    EXPECT_EQ(sound.outputRate, 0);
}

TEST(AudioRecorder, RateZeroRecordsNothing) {
    SoundChannels sound{};
    AudioRecorder recorder;
    EXPECT_TRUE(recorder.open(sound, 0, 5));
    EXPECT_EQ(sound.outputRate, 0);
    recorder.emulatedTime(10'000'000);
    EXPECT_TRUE(recorder.samples().empty());
}

// A block is mixed when emulated time reaches its first sample, from the channels as they are
// then: a change shows from the next block on.
TEST(AudioRecorder, MixesABlockAsEmulatedTimeReachesIt) {
    SoundChannels sound{};
    AudioRecorder recorder;
    recorder.open(sound, 11025, 5);
    recorder.emulatedTime(3648);
    EXPECT_EQ(recorder.samples().size(), 512u);
    soundSetTone(sound, 0, 440, 255);
    recorder.emulatedTime(samplesTime(512) - 1);
    EXPECT_EQ(recorder.samples().size(), 512u);
    recorder.emulatedTime(samplesTime(512));
    ASSERT_EQ(recorder.samples().size(), 1024u);
    const std::vector<uint8_t>& s = recorder.samples();
    EXPECT_TRUE(std::all_of(s.begin(), s.begin() + 512, [](uint8_t b) { return b == 0x80; }));
    EXPECT_EQ(s[512], 78); // the square wave starts at phase 0, low
    EXPECT_EQ(s[512 + 13], 177);
    // Time that jumps ahead is made up block by block.
    recorder.emulatedTime(samplesTime(512 * 10));
    EXPECT_EQ(recorder.samples().size(), 512u * 11);
}

TEST(AudioRecorder, CountsEmulatedTimeAcrossTheClockWrap) {
    SoundChannels sound{};
    AudioRecorder recorder;
    recorder.open(sound, 11025, 5);
    uint32_t clock = 0;
    uint64_t total = 0;
    // Ten thousand seconds of emulated time in steps of about a second: the 32-bit clock wraps
    // eight times on the way.
    for (int i = 0; i < 10'000; ++i) {
        clock += TStatesPerSecond;
        total += TStatesPerSecond;
        recorder.emulatedTime(clock);
    }
    uint64_t due = total * 11025 / TStatesPerSecond; // the samples that time holds
    EXPECT_EQ(recorder.samples().size(), (due / 512 + 1) * 512);
}

TEST(WavFile, EightBitMonoHeaderAndPaddedData) {
    const std::vector<uint8_t> samples = {0x80, 0xB1, 0x4E};
    const std::vector<uint8_t> expected = {
        'R', 'I', 'F', 'F', 40,  0,   0,   0,    'W',  'A', 'V', 'E',  'f',  'm',  't',  ' ', 16,
        0,   0,   0,   1,   0,   1,   0,   0x11, 0x2B, 0,   0,   0x11, 0x2B, 0,    0, // 11025 Hz
        1,   0,   8,   0,   'd', 'a', 't', 'a',  3,    0,   0,   0,    0x80, 0xB1, 0x4E, 0};
    EXPECT_EQ(wavFile(samples, 11025), expected);
    EXPECT_EQ(wavFile({}, 11025).size(), 44u);
}

} // namespace
