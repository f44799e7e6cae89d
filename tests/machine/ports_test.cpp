#include "bus_fixture.h"
#include "cpu/signals.h"
#include "devices/pio.h"
#include "devices/pit8253.h"
#include "machine/interrupt_sources.h"
#include "machine/machine.h"
#include "machine/machine_reset.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "machine/system_devices.h"

#include <gtest/gtest.h>

#include <map>

using namespace tavelin;

namespace {

using PortsTest = BusTest;

TEST_F(PortsTest, EveryPortAddsThirteenWaitStates) {
    machineReset(bus());
    for (int port = 0; port < 256; ++port) {
        // The high byte is ignored by reads and by the ports that exist now.
        EXPECT_EQ(ioIn(bus(), static_cast<uint8_t>(port), 0x12) >> 8, 13) << port;
        EXPECT_EQ(ioOut(bus(), static_cast<uint8_t>(port), 0x34, 0), 13) << port;
    }
}

TEST_F(PortsTest, ReadsOfEveryPortAfterReset) {
    machineReset(bus());
    // Ports with a device read their device; every other port reads 0xFF.
    const std::map<int, uint8_t> devices = {
        {0xB0, 0x00}, {0xB1, 0x00}, {0xB2, 0x00}, {0xB3, 0x00},
        {0xCE, 0x50}, // the start of the frame's first line
        {0xD0, 0xFF}, {0xD1, 0xFF}, {0xD2, 0xC0}, {0xD3, 0x00}, // 8255: /VBLK and blink high
        {0xD4, 0x00}, {0xD5, 0xFF}, {0xD6, 0xFF}, {0xD7, 0x00}, // 8253
        {0xD8, 0xFB}, {0xD9, 0xFF}, {0xDA, 0xFF}, {0xDB, 0xFF}, // floppy, complemented
        {0xDC, 0x00}, {0xDD, 0xFF},                             // drive and side latches
        {0xE0, 0x00}, {0xE1, 0x00}, {0xF0, 0xFF},               // joystick, nothing held
        {0xEA, 0x00}, {0xF8, 0x00}, {0xF9, 0x00},               // RAM disk; no image loaded: all 0
        {0xF4, 0x00}, {0xF5, 0x00}, {0xF6, 0x3C}, {0xF7, 0x3C}, // quick disk SIO
        {0xFC, 0x00}, {0xFD, 0x00}, {0xFE, 0x00}, {0xFF, 0x00},
    };
    for (int port = 0; port < 256; ++port) {
        auto it = devices.find(port);
        uint8_t expected = it == devices.end() ? 0xFF : it->second;
        EXPECT_EQ(ioIn(bus(), static_cast<uint8_t>(port), 0) & 0xFF, expected) << std::hex << port;
    }
}

TEST_F(PortsTest, UnmappedWritesChangeNothing) {
    machineReset(bus());
    memory.MainRam[0x1234] = 0x56;
    for (uint8_t port : {0x00, 0x10, 0x7F, 0xC0, 0xDE, 0xDF, 0xE7, 0xEF, 0xF1, 0xFB})
        ioOut(bus(), port, 0xFF, 0xFF);
    EXPECT_EQ(m.mode, MachineModeValue::Mz700);
    EXPECT_EQ(m.ppi.portA, 0);
    EXPECT_EQ(memory.MainRam[0x1234], 0x56);
    EXPECT_EQ(in(0xDC), 0x00);
}

TEST_F(PortsTest, PortsD0ToD7ReachTheSystemDevicesWhateverTheMap) {
    machineReset(bus());
    out(0xCE, 0x00);
    out(0xE4, 0); // MZ-800 mode: E000-EFFF is ROM, the devices are out of memory's reach
    ASSERT_EQ(m.pages[0xE].kind, PageKind::ReadOnly);
    out(0xD0, 0x34);
    out(0xD1, 0x56);
    out(0xD2, 0x0D);
    out(0xD3, 0x9B);
    out(0xD7, 0x74);
    EXPECT_EQ(m.ppi.portA, 0x34);
    EXPECT_EQ(m.ppi.portB, 0x56);
    EXPECT_EQ(m.ppi.portC, 0x0D);
    EXPECT_EQ(in(0xD3), 0x9B);
    EXPECT_EQ(in(0xD7), 0x74);
    EXPECT_EQ(in(0xD2), sysDeviceRead(bus(), 0xE002));
    EXPECT_EQ(in(0xD2) & 0x0F, 0x0D);

    // And the same byte as a read through a Mapped page.
    out(0xE3, 0);
    ASSERT_EQ(m.pages[0xE].kind, PageKind::Mapped);
    EXPECT_EQ(in(0xD2), memRead(0xE002));
    out(0xD4, 0x12);
    out(0xD4, 0x34); // counter 0, with the control word's toggle left at 0: low, then high
    EXPECT_EQ(m.pit.counter0, 0x3412);
}

TEST_F(PortsTest, DriveAndSideLatches) {
    out(0xDC, 0x5A);
    out(0xDD, 0x01);
    EXPECT_EQ(in(0xDC), 0x5A);
    EXPECT_EQ(in(0xDD), 0x01);
    EXPECT_EQ(m.diskLatches.side, 0xFE); // stored as the complement; bit 0 is the side
    machineReset(bus());
    EXPECT_EQ(in(0xDC), 0x00);
    EXPECT_EQ(in(0xDD), 0xFF);
}

struct StatusCase {
    uint64_t line;      // display lines ended
    TStates inLine;     // T-states into the current line
    uint32_t frameLine; // its place in the frame
    uint8_t status;
};

class DisplayStatusTest : public BusTest, public ::testing::WithParamInterface<StatusCase> {};

// Bits 7 and 5 from the place in the line, 6 and 4 from the place in the frame, 0 the 32 Hz
// tempo: low at the end of line 999 (227,200 T-states, 64.1 ms), high at the end of line 299
// (68,160 T-states, 19.2 ms).
TEST_P(DisplayStatusTest, InCeShowsTheScanPosition) {
    m.scheduler.line = GetParam().line;
    m.scheduler.lineEndsAt = lineEnd(GetParam().line);
    m.scheduler.tStateClock = lineEnd(GetParam().line - 1);
    cpu.sliceTStates = GetParam().inLine;
    m.scheduler.frameLine = GetParam().frameLine;
    EXPECT_EQ(in(0xCE), GetParam().status);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Bits, DisplayStatusTest, ::testing::Values(
    StatusCase{300, 0, 0, 0x51},
    StatusCase{1000, 29, 199, 0x50},
    StatusCase{1000, 30, 200, 0x30},  // the vertical blanking
    StatusCase{1000, 49, 244, 0x20},  // the vertical sync
    StatusCase{300, 50, 246, 0xA1},
    StatusCase{300, 227, 247, 0xB1},
    StatusCase{1000, 50, 311, 0xB0}));
// clang-format on

TEST_F(PortsTest, ResetPutsTheDevicesIntoTheirStartState) {
    writeAllRoms();
    machineReset(bus());
    // Everything a program can set.
    out(0xD0, 0x1F);
    out(0xD1, 0x22);
    out(0xD2, 0x0F);
    out(0xD3, 0x81);
    out(0xD7, 0x74); // counter 1
    out(0xD5, 0x10);
    out(0xD5, 0x00);
    out(0xD7, 0xB0); // counter 2
    out(0xD6, 0x30);
    out(0xD7, 0x36); // counter 0
    out(0xD4, 0xE8);
    out(0xD4, 0x03);
    out(0xD4, 0x01); // toggle now 1
    sysDeviceWrite(bus(), 0xE008, 1);
    out(0xFC, 0x20);
    out(0xFC, 0x97);
    out(0xFC, 0x00);
    out(0xFD, 0xCF);
    out(0xFD, 0x40);
    out(0xFF, 0x41);
    out(0xFE, 0x80);
    m.ppi.motorSense = 1;
    m.signals.vector = 0x20;
    requestInterrupt(m.signals, Counter2Interrupt);
    memory.MainRam[0x8000] = 0x99;
    m.scheduler.line = 3;
    m.scheduler.frameLine = 3;
    m.scheduler.counter0Phase = 7;
    m.scheduler.paceOriginMs = 1234;
    out(0xCE, 0x07);
    out(0xE5, 0);

    machineReset(bus());

    EXPECT_EQ(m.ppi.portA | m.ppi.portB | m.ppi.portC | m.ppi.control, 0);
    EXPECT_EQ(m.ppi.motorSense | m.ppi.soundLineLevel | m.toneGate, 0);
    EXPECT_EQ(m.pit.counter0 | m.pit.counter0Readback | m.pit.counter0Toggle | m.pit.control, 0);
    for (int counter : {1, 2}) {
        EXPECT_EQ(pitCounter(m.pit, counter).programmed, 0);
        EXPECT_EQ(pitCounter(m.pit, counter).running, 0);
        EXPECT_EQ(pitCounter(m.pit, counter).modeField, 0);
        EXPECT_EQ(pitCounter(m.pit, counter).state, 0);
    }
    for (const PioChannelState* channel : {&m.pio.a, &m.pio.b}) {
        EXPECT_EQ(channel->control, 0);
        EXPECT_EQ(channel->mask, 0);
        EXPECT_EQ(channel->direction, 0);
        EXPECT_EQ(channel->mode, 0);
        EXPECT_EQ(channel->vector, 0);
        EXPECT_EQ(channel->interruptEnable, 0);
    }
    EXPECT_EQ(m.signals.vector, 0);
    EXPECT_FALSE(interruptPending(m.signals)); // dropped with the devices that asked
    EXPECT_EQ(m.signals.requests, 0);
    EXPECT_EQ(m.printer.data | m.printer.control | m.printer.acknowledge, 0);
    EXPECT_EQ(m.mode, MachineModeValue::Mz700);
    EXPECT_EQ(m.video.gdg.displayMode, 0);
    EXPECT_FALSE(m.bankLock);
    // Untouched by the reset.
    EXPECT_EQ(memory.MainRam[0x8000], 0x99);
    EXPECT_EQ(m.scheduler.line, 3u);
    EXPECT_EQ(m.scheduler.frameLine, 3u);
    EXPECT_EQ(m.scheduler.counter0Phase, 7u);
    EXPECT_EQ(m.scheduler.paceOriginMs, 1234u);
}

} // namespace
