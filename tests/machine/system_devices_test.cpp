#include "bus_fixture.h"
#include "devices/pio.h"
#include "devices/pit8253.h"
#include "machine/machine.h"
#include "machine/machine_reset.h"
#include "machine/system_devices.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

using namespace tavelin;

namespace {

class SystemDevicesTest : public BusTest {
protected:
    void SetUp() override {
        BusTest::SetUp();
        machineReset(bus()); // without ROM files: the devices do not need them
    }
    void write(uint16_t address, std::initializer_list<uint8_t> bytes) {
        for (uint8_t byte : bytes) sysDeviceWrite(bus(), address, byte);
    }
    uint8_t read(uint16_t address) { return sysDeviceRead(bus(), address); }
};

// 8253 counters 1 and 2.

TEST_F(SystemDevicesTest, Counter1Mode2TakesLowThenHighByteThenNothing) {
    write(0xE007, {0x74}); // counter 1, low then high byte, mode 2
    EXPECT_EQ(pitCounter(m.pit, 1).modeField, 4);
    write(0xE005, {0x10});
    EXPECT_EQ(pitCounter(m.pit, 1).running, 16);
    write(0xE005, {0x00});
    EXPECT_EQ(pitCounter(m.pit, 1).running, 16);
    write(0xE005, {0x55}); // ignored
    EXPECT_EQ(pitCounter(m.pit, 1).programmed, 16);
    EXPECT_EQ(pitCounter(m.pit, 1).running, 16);

    write(0xE007, {0x40}); // latch counter 1
    EXPECT_EQ(read(0xE005), 16);
    EXPECT_EQ(read(0xE005), 0);
    EXPECT_EQ(pitCounter(m.pit, 1).running, 16);
    EXPECT_EQ(pitCounter(m.pit, 1).modeField, 4); // a latch word keeps the mode
    // Mode field 4: the reads go on alternating low and high.
    EXPECT_EQ(read(0xE005), 16);
    EXPECT_EQ(read(0xE005), 0);
}

TEST_F(SystemDevicesTest, Counter2Mode0AlternatesLowAndHighBytes) {
    write(0xE007, {0xB0}); // counter 2, low then high byte, mode 0
    write(0xE006, {0x30});
    EXPECT_EQ(pitCounter(m.pit, 2).running, 48);
    write(0xE006, {0x01});
    EXPECT_EQ(pitCounter(m.pit, 2).running, 304);
    write(0xE006, {0x02}); // a low byte again
    EXPECT_EQ(pitCounter(m.pit, 2).programmed, 0x0102);
    EXPECT_EQ(pitCounter(m.pit, 2).running, 0x0102);
    EXPECT_EQ(pitCounter(m.pit, 2).state, PitHighByteNext);
}

TEST_F(SystemDevicesTest, LatchedReadsFollowTheRunningCount) {
    write(0xE007, {0xB4}); // counter 2, mode 2
    write(0xE006, {0x34, 0x12});
    write(0xE007, {0x80}); // latch counter 2
    EXPECT_EQ(read(0xE006), 0x34);
    pitCounter(m.pit, 2).running = 0x0FFF; // the count goes on between the reads
    EXPECT_EQ(read(0xE006), 0x0F);
    EXPECT_EQ(pitCounter(m.pit, 2).modeField, 4);
    EXPECT_EQ(pitCounter(m.pit, 2).running, 0x0FFF);
}

struct CounterCase {
    uint8_t controlWord;
    std::vector<uint8_t> writes;
    uint16_t programmed;
    int32_t running;
    uint8_t stateAfter;
};

class CounterWriteTest : public SystemDevicesTest,
                         public ::testing::WithParamInterface<CounterCase> {};

TEST_P(CounterWriteTest, ControlWordDecidesWhichBytesAreTaken) {
    const CounterCase& c = GetParam();
    write(0xE007, {c.controlWord});
    for (uint8_t byte : c.writes) sysDeviceWrite(bus(), 0xE005, byte);
    EXPECT_EQ(pitCounter(m.pit, 1).programmed, c.programmed);
    EXPECT_EQ(pitCounter(m.pit, 1).running, c.running);
    EXPECT_EQ(pitCounter(m.pit, 1).state, c.stateAfter);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(ModeFields, CounterWriteTest, ::testing::Values(
    // Mode field 0 alternates whatever bytes the control word asked for.
    CounterCase{0x50, {0x12, 0x34}, 0x3412, 0x3412, 1},
    CounterCase{0x60, {0x12, 0x34}, 0x1234, 0x1234, 2},
    CounterCase{0x70, {0x12, 0x34, 0x56}, 0x3456, 0x3456, 2},
    CounterCase{0x54, {0x12, 0x34}, 0x0012, 0x0012, 0},   // mode 2, low only: then nothing
    CounterCase{0x64, {0x12, 0x34}, 0x1200, 0x1200, 0},   // mode 2, high only
    CounterCase{0x76, {0x12}, 0x0012, 0, 2},              // mode 3: the low byte does not load
    CounterCase{0x76, {0x12, 0x34}, 0x3412, 0x3412, 0},
    CounterCase{0x75, {0x12, 0x34}, 0x3412, 0x3412, 0})); // BCD flag: mode field 5
// clang-format on

TEST_F(SystemDevicesTest, CounterReadsInOtherModesGiveTheirBytesOnce) {
    write(0xE007, {0x76});
    write(0xE005, {0x12, 0x34});
    write(0xE007, {0x40}); // latch: both bytes
    EXPECT_EQ(read(0xE005), 0x12);
    EXPECT_EQ(read(0xE005), 0x34);
    EXPECT_EQ(read(0xE005), 0xFF); // nothing more due
    EXPECT_EQ(pitCounter(m.pit, 1).state, 0);

    // Mode field 4 after its bytes were written: the first read finds state 0 and rearms.
    write(0xE007, {0x74});
    write(0xE005, {0x21, 0x43});
    EXPECT_EQ(read(0xE005), 0xFF);
    EXPECT_EQ(pitCounter(m.pit, 1).state, 3);
    EXPECT_EQ(read(0xE005), 0x21);
    EXPECT_EQ(read(0xE005), 0x43);
}

TEST_F(SystemDevicesTest, ControlWordClearsTheCounterAndSelect3DoesNothing) {
    write(0xE007, {0x74});
    write(0xE005, {0x10, 0x00});
    write(0xE007, {0x72});
    EXPECT_EQ(pitCounter(m.pit, 1).running, 0);
    EXPECT_EQ(pitCounter(m.pit, 1).programmed, 0);
    EXPECT_EQ(pitCounter(m.pit, 1).modeField, 2);
    write(0xE007, {0xF4});
    EXPECT_EQ(read(0xE007), 0xF4);
    EXPECT_EQ(pitCounter(m.pit, 1).modeField, 2);
    EXPECT_EQ(pitCounter(m.pit, 2).modeField, 0);
}

// 8253 counter 0.

TEST_F(SystemDevicesTest, Counter0WritesAndReadback) {
    write(0xE004, {0x11});
    write(0xE007, {0x36}); // clears counter 0, low byte next
    EXPECT_EQ(m.pit.counter0, 0);
    write(0xE004, {0xE8});
    EXPECT_EQ(m.pit.counter0, 0x00E8);
    EXPECT_EQ(m.pit.counter0Readback, 0); // copied only at the high byte
    write(0xE004, {0x03});
    EXPECT_EQ(m.pit.counter0, 1000);
    EXPECT_EQ(m.pit.counter0Readback, 1000);
    // The toggle is shared by reads and writes: low byte next.
    EXPECT_EQ(read(0xE004), 0xE8);
    EXPECT_EQ(read(0xE004), 0x03);

    write(0xE007, {0x26}); // high byte only: toggle 1
    EXPECT_EQ(m.pit.counter0, 0);
    write(0xE004, {0x05});
    EXPECT_EQ(m.pit.counter0, 0x0500);
    EXPECT_EQ(read(0xE004), 0x00); // toggle now 0: the low byte

    write(0xE004, {0x77}); // the read flipped the toggle: a high byte
    EXPECT_EQ(m.pit.counter0, 0x7700);
    write(0xE007, {0x06}); // counter latch: no clearing, low byte next
    EXPECT_EQ(m.pit.counter0, 0x7700);
    write(0xE004, {0x11});
    EXPECT_EQ(m.pit.counter0, 0x7711);
    EXPECT_EQ(read(0xE004), 0x77); // high byte of the readback, taken at the 0x77 write
    EXPECT_EQ(read(0xE004), 0x00);
}

// E008 bit 0 is the 32 Hz tempo signal: low for the first 15.625 ms of each 31.25 ms cycle
// (55,420.2 T-states of 110,840.5).
TEST_F(SystemDevicesTest, E008SetsTheToneGateAndShowsTheTempo) {
    write(0xE008, {0x03});
    EXPECT_EQ(m.toneGate, 1);
    write(0xE008, {0xFE});
    EXPECT_EQ(m.toneGate, 0);
    const struct {
        uint64_t now;
        uint8_t value;
    } reads[] = {{0, 0x7E},
                 {55'420, 0x7E},
                 {55'421, 0x7F},
                 {110'840, 0x7F},
                 {110'841, 0x7E},
                 {3'546'895ull * 600 - 1, 0x7F},
                 {3'546'895ull * 600, 0x7E}};
    for (const auto& r : reads) {
        m.scheduler.tStateClock = r.now;
        EXPECT_EQ(read(0xE008), r.value) << r.now;
    }
    EXPECT_EQ(read(0xE000), 0xFF);
}

// 8255.

// Bit 7, /VBLK, is high in lines 0-199 of the frame and low in its other 112; bit 6, the cursor
// blink, is high for the first 265 ms of every 663 ms (939,927.2 T-states of 2,351,591.4).
TEST_F(SystemDevicesTest, PortCStatusBits) {
    write(0xE002, {0xFF});
    EXPECT_EQ(m.ppi.portC, 0xFF);
    const struct {
        uint32_t frameLine;
        uint64_t now;
        uint8_t value; // bits 4-7 of the latch are not read back
    } reads[] = {{0, 0, 0xCF},           {199, 939'927, 0xCF},
                 {200, 939'928, 0x0F},   {311, 2'351'591, 0x0F},
                 {100, 2'351'592, 0xCF}, {250, 3'291'518, 0x4F},
                 {250, 3'291'519, 0x0F}, {5, 2'351'591ull * 1000 + 1000, 0xCF}};
    for (const auto& r : reads) {
        m.scheduler.frameLine = r.frameLine;
        m.scheduler.tStateClock = r.now;
        EXPECT_EQ(read(0xE002), r.value) << r.frameLine << " " << r.now;
    }
}

TEST_F(SystemDevicesTest, BitSetResetAndModeWords) {
    write(0xE003, {0x07});
    EXPECT_EQ(m.ppi.portC, 0x08);
    write(0xE003, {0x0F, 0x01});
    EXPECT_EQ(m.ppi.portC, 0x89);
    write(0xE003, {0x0E});
    EXPECT_EQ(m.ppi.portC, 0x09);
    for (uint8_t mode : {0x80, 0x9B}) {
        write(0xE003, {mode});
        EXPECT_EQ(read(0xE003), mode);
        EXPECT_EQ(m.ppi.portC, 0x09);
    }
}

struct MotorCase {
    bool cmtPatch;
    std::vector<std::pair<uint16_t, uint8_t>> writes;
    uint8_t motorSense;
};

class MotorTest : public SystemDevicesTest, public ::testing::WithParamInterface<MotorCase> {};

TEST_P(MotorTest, FallingEdgeOfBit3TogglesMotorSenseWithThePatchOn) {
    m.settings.cmtPatch = GetParam().cmtPatch;
    for (auto [address, value] : GetParam().writes) sysDeviceWrite(bus(), address, value);
    EXPECT_EQ(m.ppi.motorSense, GetParam().motorSense);
    EXPECT_EQ((read(0xE002) >> 4) & 1, GetParam().motorSense);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Edges, MotorTest, ::testing::Values(
    MotorCase{true, {{0xE003, 0x07}, {0xE003, 0x06}}, 1},
    MotorCase{false, {{0xE003, 0x07}, {0xE003, 0x06}}, 0},
    MotorCase{true, {{0xE003, 0x07}, {0xE003, 0x06}, {0xE003, 0x07}, {0xE003, 0x06}}, 0},
    MotorCase{true, {{0xE003, 0x06}}, 0},                     // no edge from 0
    MotorCase{true, {{0xE003, 0x07}, {0xE003, 0x07}}, 0},      // rising only
    MotorCase{true, {{0xE002, 0x08}, {0xE002, 0x00}}, 1},      // the whole-port write
    MotorCase{true, {{0xE002, 0x08}, {0xE002, 0xF7}}, 1},
    MotorCase{true, {{0xE002, 0x08}, {0xE003, 0x06}, {0xE002, 0x08}, {0xE002, 0x00}}, 0},
    MotorCase{true, {{0xE002, 0x08}, {0xE003, 0x04}}, 0}));   // another bit
// clang-format on

TEST_F(SystemDevicesTest, SoundLineLevelAndItsLastChange) {
    m.scheduler.tStateClock = 1000;
    cpu.sliceTStates = 20;
    write(0xE002, {0x01}); // gate 0: the line is sampled
    EXPECT_EQ(m.ppi.soundLineLevel, 1);
    EXPECT_EQ(m.ppi.soundLineChangedAt, 1020u);
    cpu.sliceTStates = 90;
    write(0xE002, {0x01}); // no change
    EXPECT_EQ(m.ppi.soundLineChangedAt, 1020u);
    write(0xE003, {0x00}); // bit reset with gate 0: the tone form, no sample
    EXPECT_EQ(m.ppi.soundLineLevel, 0);
    EXPECT_EQ(m.ppi.soundLineChangedAt, 1020u);
    write(0xE008, {0x01});
    write(0xE003, {0x01}); // bit set with gate 1: sampled
    EXPECT_EQ(m.ppi.soundLineChangedAt, 1090u);
    cpu.sliceTStates = 100;
    write(0xE002, {0x00}); // whole-port write with gate 1: the tone form
    EXPECT_EQ(m.ppi.soundLineLevel, 0);
    EXPECT_EQ(m.ppi.soundLineChangedAt, 1090u);
}

// PIO.

TEST_F(SystemDevicesTest, PioControlSequence) {
    pioControl(m.pio, PioChannel::A, 0xCF); // mode 3: the next byte is the direction register
    EXPECT_EQ(m.pio.a.mode, 3);
    pioControl(m.pio, PioChannel::A, 0x97); // taken as the direction, whatever it is
    EXPECT_EQ(m.pio.a.direction, 0x97);
    EXPECT_EQ(m.pio.a.interruptEnable, 0);
    pioControl(m.pio, PioChannel::A, 0x97); // interrupt control word with a mask to follow
    EXPECT_EQ(m.pio.a.mask, PioNextByte);
    EXPECT_EQ(m.pio.a.interruptEnable, 1);
    pioControl(m.pio, PioChannel::A, 0xDF);
    EXPECT_EQ(m.pio.a.mask, 0xDF);
    pioControl(m.pio, PioChannel::A, 0x07); // no mask follows: everything masked, enable unchanged
    EXPECT_EQ(m.pio.a.mask, 0xFF);
    EXPECT_EQ(m.pio.a.interruptEnable, 1);
    pioControl(m.pio, PioChannel::A, 0x03);
    EXPECT_EQ(m.pio.a.interruptEnable, 0);
    pioControl(m.pio, PioChannel::A, 0x83);
    EXPECT_EQ(m.pio.a.interruptEnable, 1);
    EXPECT_EQ(m.pio.a.control, 0x83);
    EXPECT_EQ(m.pio.b.control, 0); // channel B untouched
}

TEST_F(SystemDevicesTest, PioVectorAfterAModeWord) {
    pioControl(m.pio, PioChannel::A, 0x4F); // mode 1
    EXPECT_EQ(m.pio.a.mode, 1);
    pioControl(m.pio, PioChannel::A, 0x20);
    EXPECT_EQ(m.pio.a.vector, 0x20);
    pioControl(m.pio, PioChannel::A, 0x0B); // another odd byte: ignored
    EXPECT_EQ(m.pio.a.vector, 0x20);
    EXPECT_EQ(m.pio.a.mode, 1);
    EXPECT_EQ(m.pio.a.interruptEnable, 0);
    pioControl(m.pio, PioChannel::B, 0xCF);
    pioControl(m.pio, PioChannel::B, 0x40); // direction, not a vector
    pioControl(m.pio, PioChannel::B, 0x40);
    EXPECT_EQ(m.pio.b.direction, 0x40);
    EXPECT_EQ(m.pio.b.vector, 0x40);
    EXPECT_EQ(m.pio.a.vector, 0x20);
}

} // namespace
