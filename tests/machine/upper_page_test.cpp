// Page E (E000-EFFF) in every map that gives it its own contents: each of its 4096 addresses
// read and written through the processor's bus, against a twin machine on which the system
// devices' addresses go straight to the devices and every other address to the page's image.
#include "bus_fixture.h"
#include "machine/machine.h"
#include "machine/machine_bus.h"
#include "machine/machine_reset.h"
#include "machine/memory.h"
#include "machine/system_devices.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

using namespace tavelin;

namespace {

constexpr uint16_t PageStart = 0xE000;
constexpr uint16_t DevicesLast = 0xE008;

// What page E shows: the upper ROM with the system devices over E000-E008 (Mapped), the upper
// ROM alone (ReadOnly), or main RAM.
enum class Shows { RomAndDevices, Rom, Ram };

struct UpperPageCase {
    bool mz700Setting; // the "MZ700 mode" setting: no upper ROM file, 0xB7 at E800
    const char* ports; // run after the reset: "oE1" OUT E1, "iE0" IN E0, "oCE:00" OUT CE,00
    Shows shows;
};

// The processor's side of a device access, counted.
struct CountingHook {
    int deviceAccesses = 0;
    void beforeDevice() { ++deviceAccesses; }
};

bool isDevice(const UpperPageCase& c, uint16_t address) {
    return c.shows == Shows::RomAndDevices && address <= DevicesLast;
}

class UpperPageTest : public BusTest, public ::testing::WithParamInterface<UpperPageCase> {
protected:
    void SetUp() override {
        BusTest::SetUp();
        writeAllRoms();
        m.settings.mz700Mode = GetParam().mz700Setting;
        for (int offset = 0; offset < PageSize; ++offset)
            memory.MainRam[PageStart + offset] = static_cast<uint8_t>(offset * 7 + 3);
        machineReset(bus());
        runPorts(bus(), GetParam().ports);
        twin = std::make_unique<Machine>(m);
    }

    // The byte that a plain address of the page holds in the case's map.
    uint8_t imageByte(uint16_t address) const {
        int offset = address - PageStart;
        if (GetParam().shows == Shows::Ram) return memory.MainRam[address];
        if (!GetParam().mz700Setting) return romByte(UpperSeed, static_cast<size_t>(offset));
        return offset == 0x800 ? 0xB7 : 0x00;
    }

    MachineBus twinBus() { return {*twin, t.links}; }

    std::unique_ptr<Machine> twin;
};

TEST_P(UpperPageTest, EveryAddressReadsItsImageOrItsDevice) {
    const UpperPageCase& c = GetParam();
    CountingHook hook;
    for (uint32_t a = PageStart; a <= 0xEFFF; ++a) {
        auto address = static_cast<uint16_t>(a);
        uint8_t expected =
            isDevice(c, address) ? sysDeviceRead(twinBus(), address) : imageByte(address);
        ASSERT_EQ(bus().read(address, hook), expected) << std::hex << address;
    }
    // Only the devices' reads pass the processor's T-states to the devices.
    EXPECT_EQ(hook.deviceAccesses, c.shows == Shows::RomAndDevices ? 9 : 0);
    EXPECT_EQ(tavelin::testing::machineDifferences(m, *twin), "");
}

TEST_P(UpperPageTest, EveryAddressWritesOnlyWhereTheMapLets) {
    const UpperPageCase& c = GetParam();
    CountingHook hook;
    for (uint32_t a = PageStart; a <= 0xEFFF; ++a) {
        auto address = static_cast<uint16_t>(a);
        auto value = static_cast<uint8_t>(imageByte(address) ^ 0x5A);
        bus().write(address, value, hook);
        if (isDevice(c, address))
            sysDeviceWrite(twinBus(), address, value);
        else if (c.shows == Shows::Ram)
            twin->memory.MainRam[address] = value;
    }
    EXPECT_EQ(tavelin::testing::machineDifferences(m, *twin), "");
    if (c.shows == Shows::RomAndDevices) {
        EXPECT_EQ(m.ppi.portA, imageByte(PageStart) ^ 0x5A);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Maps, UpperPageTest, ::testing::Values(
    UpperPageCase{false, "",                Shows::RomAndDevices}, // the reset's map
    UpperPageCase{true,  "",                Shows::RomAndDevices},
    UpperPageCase{false, "oE1",             Shows::Ram},
    UpperPageCase{false, "oE1 oE3",         Shows::RomAndDevices},
    UpperPageCase{false, "iE0",             Shows::RomAndDevices}, // the video pages leave E alone
    UpperPageCase{false, "oE5 oE1",         Shows::RomAndDevices}, // locked
    UpperPageCase{false, "oCE:00",          Shows::Ram},           // into MZ-800 mode
    UpperPageCase{false, "oCE:00 oE3",      Shows::RomAndDevices},
    UpperPageCase{false, "oCE:00 oE4",      Shows::Rom},
    UpperPageCase{true,  "oCE:00 oE4",      Shows::Rom},
    UpperPageCase{false, "oCE:00 oE4 oE1",  Shows::Ram},
    UpperPageCase{false, "oCE:04 iE0 oE3",  Shows::RomAndDevices}));
// clang-format on

} // namespace
