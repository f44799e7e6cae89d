#include "bus_fixture.h"
#include "machine/machine.h"
#include "machine/machine_reset.h"
#include "machine/scheduler.h"
#include "machine/system_devices.h"
#include "sound/audio_recorder.h"
#include "sound/channels.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace tavelin;

namespace {

// The machine's sound paths with an output open (the table's output rate set), after a reset.
class SoundWiringTest : public BusTest {
protected:
    void SetUp() override {
        BusTest::SetUp();
        m.sound.channels.outputRate = 11025;
        machineReset(bus()); // without ROM files: the devices do not need them
    }
    void write(uint16_t address, uint8_t value) { sysDeviceWrite(bus(), address, value); }
    // A write at the T-state time now.
    void writeAt(uint32_t now, uint16_t address, uint8_t value) {
        m.scheduler.tStateClock = now - 100;
        cpu.sliceTStates = 100;
        write(address, value);
    }
    const MixerChannel& channel(int i) const { return m.sound.channels.channels[i]; }
};

TEST_F(SoundWiringTest, PortF2ReachesThePsg) {
    for (uint8_t byte : {0x8E, 0x0F, 0x90, 0xE1}) out(0xF2, byte);
    EXPECT_EQ(channel(0).frequency, 435);
    EXPECT_EQ(channel(0).volume, 240);
    EXPECT_EQ(channel(3).frequency, 10000);
    EXPECT_EQ(in(0xF2), 0xFF); // write only
}

TEST_F(SoundWiringTest, ResetSilencesTheChannelsAndResetsThePsgAndTheLineBuffer) {
    for (uint8_t byte : {0x8E, 0x0F, 0x90, 0xE3}) out(0xF2, byte);
    soundSetTone(m.sound.channels, 4, 440, 255);
    m.sound.channels.channels[3].kind = ChannelKind::Square;
    m.sound.bitSound.bytes[5] = 0x7F;
    m.sound.bitSound.fill = 6;

    machineReset(bus());

    for (int i = 0; i < ChannelCount; ++i) {
        EXPECT_EQ(channel(i).frequency, 0) << i;
        EXPECT_EQ(channel(i).volume, 0) << i;
    }
    EXPECT_EQ(channel(0).kind, ChannelKind::Square);
    EXPECT_EQ(channel(3).kind, ChannelKind::Noise);
    EXPECT_EQ(m.sound.psg, PsgState{});
    EXPECT_EQ(m.sound.bitSound, BitSoundBuffer{});
    out(0xF2, 0x0F); // the latch went with the reset: a data byte alone does nothing
    EXPECT_EQ(channel(0).frequency, 0);
}

struct ToneCase {
    const char* name;
    std::vector<std::pair<uint16_t, uint8_t>> writes;
    int32_t frequency, volume; // of channel 4 afterwards
};

class ToneCases : public SoundWiringTest, public ::testing::WithParamInterface<ToneCase> {};

TEST_P(ToneCases, Counter0AndTheGateDriveChannel4) {
    for (auto [address, value] : GetParam().writes) write(address, value);
    EXPECT_EQ(channel(4).frequency, GetParam().frequency) << GetParam().name;
    EXPECT_EQ(channel(4).volume, GetParam().volume) << GetParam().name;
}

// Counter 0 gets the count 03E8h = 1000: 1108800 / 1000 = 1108 Hz.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Edges, ToneCases, ::testing::Values(
    ToneCase{"gate 0: the high byte sounds", {{0xE007, 0x36}, {0xE004, 0xE8}, {0xE004, 0x03}}, 1108, 255},
    ToneCase{"the low byte alone does not", {{0xE007, 0x36}, {0xE004, 0xE8}}, 0, 0},
    ToneCase{"a control word for counter 0 silences",
             {{0xE007, 0x36}, {0xE004, 0xE8}, {0xE004, 0x03}, {0xE007, 0x36}}, 0, 0},
    ToneCase{"a latch word for counter 0 does not",
             {{0xE007, 0x36}, {0xE004, 0xE8}, {0xE004, 0x03}, {0xE007, 0x06}}, 1108, 255},
    ToneCase{"a control word for counter 1 does not",
             {{0xE007, 0x36}, {0xE004, 0xE8}, {0xE004, 0x03}, {0xE007, 0x74}}, 1108, 255},
    ToneCase{"gate 1: the count waits", {{0xE008, 0x01}, {0xE007, 0x36}, {0xE004, 0xE8}, {0xE004, 0x03}}, 0, 0},
    ToneCase{"until E008 bit 0 is written",
             {{0xE008, 0x01}, {0xE007, 0x36}, {0xE004, 0xE8}, {0xE004, 0x03}, {0xE008, 0x01}}, 1108, 255},
    ToneCase{"E008 bit 0 with count 0 silences", {{0xE008, 0x01}}, 0, 0},
    ToneCase{"writing 0 to E008 changes nothing",
             {{0xE007, 0x36}, {0xE004, 0xE8}, {0xE004, 0x03}, {0xE008, 0x00}}, 1108, 255},
    ToneCase{"gate 1: port C bit 0 clear stops the tone",
             {{0xE007, 0x36}, {0xE004, 0xE8}, {0xE004, 0x03}, {0xE008, 0x01}, {0xE002, 0x00}}, 0, 0},
    ToneCase{"gate 1: port C bit 0 set sounds it",
             {{0xE008, 0x01}, {0xE007, 0x36}, {0xE004, 0xE8}, {0xE004, 0x03}, {0xE002, 0x01}}, 1108, 255},
    ToneCase{"gate 0: bit reset of port C bit 0 stops the tone",
             {{0xE007, 0x36}, {0xE004, 0xE8}, {0xE004, 0x03}, {0xE003, 0x00}}, 0, 0},
    ToneCase{"gate 0: bit set of port C bit 0 sounds it",
             {{0xE007, 0x36}, {0xE004, 0xE8}, {0xE004, 0x03}, {0xE003, 0x00}, {0xE003, 0x01}}, 1108, 255},
    ToneCase{"other port C bits leave it",
             {{0xE007, 0x36}, {0xE004, 0xE8}, {0xE004, 0x03}, {0xE003, 0x04}, {0xE003, 0x80}}, 1108, 255}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });
// clang-format on

// With E008 bit 0 clear a whole-port write samples the line, with it set the bit set/reset word
// does; each change appends the level the line held, for as long as it held it.
TEST_F(SoundWiringTest, SoundLineChangesAppendTheLevelTheyEnd) {
    const BitSoundBuffer& line = m.sound.bitSound;
    writeAt(100'000, 0xE002, 0x01); // after a long rest: nothing
    EXPECT_EQ(line.fill, 0);
    writeAt(103'371, 0xE002, 0x00); // 10 samples of level 1
    writeAt(106'742, 0xE002, 0x00); // no change
    writeAt(106'742, 0xE002, 0x01); // 10 of level 0
    ASSERT_EQ(line.fill, 20);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(line.bytes[i], 0x7F) << i;
    for (int i = 10; i < 20; ++i) EXPECT_EQ(line.bytes[i], 0x80) << i;
    writeAt(110'113, 0xE003, 0x00); // gate 0: the bit reset word is the tone form; level 0
    EXPECT_EQ(line.fill, 20);
    write(0xE008, 0x01);
    // Gate 1: the bit set word samples. Level 0 held since the last sampled change, 6742
    // T-states: 20 samples.
    writeAt(113'484, 0xE003, 0x01);
    writeAt(116'855, 0xE002, 0x00); // gate 1: the whole-port write is the tone form
    ASSERT_EQ(line.fill, 40);
    for (int i = 20; i < 40; ++i) EXPECT_EQ(line.bytes[i], 0x80) << i;
}

TEST_F(SoundWiringTest, TimerTickHandsTheLineToTheMixerAndTheMenuSilencesEverything) {
    writeAt(100'000, 0xE002, 0x01);
    writeAt(103'371, 0xE002, 0x00);
    t.events.window.timerTick();
    EXPECT_EQ(channel(4).kind, ChannelKind::Samples);
    EXPECT_EQ(channel(4).sampleCount, 10);
    EXPECT_EQ(channel(4).frequency, 11025);
    EXPECT_EQ(m.sound.bitSound.fill, 0);
    t.events.window.timerTick(); // nothing new: back to the tone role
    EXPECT_EQ(channel(4).kind, ChannelKind::Square);

    out(0xF2, 0x8E);
    out(0xF2, 0x0F);
    out(0xF2, 0x90);
    t.events.menuOpening();
    for (int i = 0; i < ChannelCount; ++i) {
        EXPECT_EQ(channel(i).frequency, 0) << i;
        EXPECT_EQ(channel(i).volume, 0) << i;
    }
}

// An output that mixes in step with emulated time hears of it every 16 lines.
TEST_F(SoundWiringTest, TheSchedulerTellsTheOutputOfEmulatedTime) {
    AudioRecorder recorder;
    recorder.open(m.sound.channels, 11025, 5);
    t.links.audio = &recorder;
    schedulerStart(bus());
    out(0xF2, 0x8E);
    out(0xF2, 0x0F);
    out(0xF2, 0x90);
    // 1440 lines: 327,168 T-states, 1016 samples, the second block begun; the last 7 lines,
    // fewer than 16, are not told.
    for (int line = 0; line < 1447; ++line) {
        cpu.sliceTStates = SliceThreshold + 1;
        schedulerSlice(bus());
    }
    EXPECT_EQ(recorder.samples().size(), 2u * 512);
    EXPECT_EQ(recorder.recorded().size(), 1016u);
    t.links.audio = nullptr;
    EXPECT_EQ(recorder.samples()[0], 81); // volume 240, low
    EXPECT_EQ(recorder.samples()[13], 174);
}

} // namespace
