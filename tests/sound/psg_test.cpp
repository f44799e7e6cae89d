/*
 * Feeds byte sequences to the PSG and checks both the values it stores and those it passes to the
 * mixer channels. Each test gets fresh state, reset for an output at 11025 Hz with mixer channel 0
 * as the first. A table covers the byte protocol, and the tests after it cover reset, repeated
 * values, a missing output and a shifted first channel.
 */
#include "sound/channels.h"
#include "sound/psg.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace tavelin;

namespace {

class PsgTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A rate other than 0 is needed for writes to reach the mixer channels; with 0 only the
        // PSG's own state changes.
        sound.outputRate = 11025;
        psgReset(psg, sound, 0);
    }
    void write(const std::vector<uint8_t>& bytes) {
        for (uint8_t byte : bytes) psgWrite(psg, sound, byte);
    }

    SoundChannels sound{};
    PsgState psg{};
};

struct PsgCase {
    const char* name;
    // A byte with bit 7 set is a latch: bits 6-5 pick the channel, bit 4 picks attenuation, and
    // bits 3-0 are the value. In a data byte, bits 5-0 are the upper part of the period: 0x8E,
    // 0x0F gives channel 0 the period 0xFE.
    std::vector<uint8_t> bytes;
    // The tone values agree with 111,050 / (period + 1), rounded down: period 7 gives 13881.
    // Period 6 would give 15864, which is above 15000, so 0 is expected.
    std::array<int32_t, 4> frequencies; // of mixer channels 0-3
    // The volumes are (15 - attenuation) * 16, so attenuation 5 gives 160 and 15 gives silence.
    std::array<int32_t, 4> volumes;
};

// PsgTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PsgCases : public PsgTest, public ::testing::WithParamInterface<PsgCase> {};

TEST_P(PsgCases, LatchAndDataBytesSetTheMixerChannels) {
    const PsgCase& c = GetParam();
    write(c.bytes);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sound.channels[i].frequency, c.frequencies[i]) << c.name << " channel " << i;
        EXPECT_EQ(sound.channels[i].volume, c.volumes[i]) << c.name << " channel " << i;
        // The same index fits both sides only because SetUp makes mixer channel 0 the first.
        EXPECT_EQ(psg.frequencies[i], c.frequencies[i]) << c.name << " channel " << i;
        EXPECT_EQ(psg.volumes[i], c.volumes[i]) << c.name << " channel " << i;
    }
    EXPECT_EQ(psg.dirty, 0) << c.name; // every change went out within its write
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Protocol, PsgCases, ::testing::Values(
    PsgCase{"data byte without a latch", {0x05}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    PsgCase{"latch alone", {0x8E}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    PsgCase{"period FE", {0x8E, 0x0F}, {435, 0, 0, 0}, {0, 0, 0, 0}},
    PsgCase{"a second data byte keeps the latch", {0x8E, 0x0F, 0x0E}, {464, 0, 0, 0}, {0, 0, 0, 0}},
    PsgCase{"period 7", {0x87, 0x00}, {13881, 0, 0, 0}, {0, 0, 0, 0}},
    PsgCase{"period 6 is above 15000 Hz", {0x87, 0x00, 0x86, 0x00}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    PsgCase{"period 0", {0x87, 0x00, 0x80, 0x00}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    PsgCase{"tone channels 1 and 2", {0xA5, 0x10, 0xC0, 0x3F}, {0, 423, 110, 0}, {0, 0, 0, 0}},
    PsgCase{"attenuation 0 and 15", {0x90, 0xBF, 0xD5, 0xF3}, {0, 0, 0, 0}, {240, 0, 160, 192}},
    PsgCase{"attenuation back to 15", {0x90, 0x9F}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    PsgCase{"noise control 0", {0xE0}, {0, 0, 0, 20000}, {0, 0, 0, 0}},
    PsgCase{"noise control 1", {0xE1}, {0, 0, 0, 10000}, {0, 0, 0, 0}},
    PsgCase{"noise control 2", {0xE2}, {0, 0, 0, 5000}, {0, 0, 0, 0}},
    PsgCase{"noise bit 2 is not used", {0xE4}, {0, 0, 0, 20000}, {0, 0, 0, 0}},
    PsgCase{"noise control 3 takes tone 2", {0xC0, 0x3F, 0xE3}, {0, 0, 110, 110}, {0, 0, 0, 0}},
    PsgCase{"noise control 3 follows tone 2", {0xE3, 0xC0, 0x3F}, {0, 0, 110, 110}, {0, 0, 0, 0}},
    PsgCase{"noise control 1 does not follow", {0xE1, 0xC0, 0x3F}, {0, 0, 110, 10000}, {0, 0, 0, 0}},
    PsgCase{"tone 1 is not followed", {0xE3, 0xA0, 0x3F}, {0, 110, 0, 0}, {0, 0, 0, 0}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });
// clang-format on

TEST_F(PsgTest, ResetSetsTheKindsOfItsFourChannels) {
    // SetUp has already reset once, so a wrong kind is planted to show that the second reset sets
    // it again.
    sound.channels[3].kind = ChannelKind::Samples;
    psgReset(psg, sound, 0);
    EXPECT_EQ(sound.channels[0].kind, ChannelKind::Square);
    EXPECT_EQ(sound.channels[1].kind, ChannelKind::Square);
    EXPECT_EQ(sound.channels[2].kind, ChannelKind::Square);
    EXPECT_EQ(sound.channels[3].kind, ChannelKind::Noise);
    EXPECT_EQ(psg.firstChannel, 0);
}

TEST_F(PsgTest, ResetClearsTheLatchSoThatDataIsIgnoredAgain) {
    write({0x8E, 0x0F, 0xE3, 0x90});
    psgReset(psg, sound, 0);
    EXPECT_EQ(psg, (PsgState{}));
    sound.channels[0].frequency = 1234;
    write({0x0F});
    EXPECT_EQ(sound.channels[0].frequency, 1234);
}

TEST_F(PsgTest, AnUnchangedValueCallsNothing) {
    write({0x9F, 0x8E, 0x0F});
    // Marks on the mixer channel show whether the PSG passes anything on.
    sound.channels[0].frequency = 1;
    sound.channels[0].volume = 1;
    // The PSG already holds 435 and volume 0, and compares with these stored values, not with the
    // marks in the mixer channel.
    write({0x9F, 0x8E, 0x0F});
    EXPECT_EQ(sound.channels[0].frequency, 1);
    EXPECT_EQ(sound.channels[0].volume, 1);
    // Noise control always passes channel 3 on, changed or not.
    write({0xE0});
    sound.channels[3].frequency = 1;
    write({0xE0});
    EXPECT_EQ(sound.channels[3].frequency, 20000);
}

TEST_F(PsgTest, WithoutAnOutputTheStateChangesButNotTheChannels) {
    sound.outputRate = 0;
    write({0x8E, 0x0F, 0x90});
    EXPECT_EQ(psg.frequencies[0], 435);
    EXPECT_EQ(psg.volumes[0], 240);
    EXPECT_EQ(sound.channels[0].frequency, 0);
    EXPECT_EQ(sound.channels[0].volume, 0);
}

TEST_F(PsgTest, FirstChannelShiftsTheMixerChannels) {
    psgReset(psg, sound, 1);
    // PSG channel n goes to mixer channel n + 1 here: tone 0 to channel 1, and noise, PSG channel
    // 3, to channel 4.
    write({0x8E, 0x0F, 0xF0});
    EXPECT_EQ(sound.channels[1].frequency, 435);
    EXPECT_EQ(sound.channels[4].volume, 240);
    EXPECT_EQ(sound.channels[4].kind, ChannelKind::Noise);
    EXPECT_EQ(sound.channels[0].frequency, 0);
}

} // namespace
