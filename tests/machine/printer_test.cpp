#include "bus_fixture.h"
#include "devices/printer.h"
#include "machine/machine.h"
#include "machine/machine_reset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using namespace tavelin;

namespace {

class PrinterTest : public BusTest {
protected:
    std::vector<uint8_t> printed() { return readFile(romFolder() / "PRNfile.bin"); }
    void print(uint8_t byte) {
        out(0xFF, byte);
        out(0xFE, 0x00);
        out(0xFE, 0x80);
    }
};

TEST_F(PrinterTest, RisingStrobePrintsTheLatchWithAOneShotAcknowledge) {
    machineReset(bus());
    out(0xFF, 0x41);
    out(0xFE, 0x00);
    EXPECT_EQ(in(0xFE), 0x00);
    out(0xFE, 0x80);
    EXPECT_EQ(printed(), (std::vector<uint8_t>{0x41}));
    EXPECT_EQ(in(0xFE), 0x01);
    EXPECT_EQ(in(0xFE), 0x00);
}

TEST_F(PrinterTest, OnlyRisingEdgesPrint) {
    machineReset(bus());
    out(0xFF, 0x42);
    out(0xFE, 0x80); // the very first OUT FE: the latch after reset has bit 7 clear
    out(0xFE, 0x80); // no edge
    out(0xFE, 0xFF); // no edge
    out(0xFE, 0x00); // falling edge
    out(0xFE, 0x7F);
    out(0xFF, 0x43);
    out(0xFE, 0x80);
    EXPECT_EQ(printed(), (std::vector<uint8_t>{0x42, 0x43}));
}

TEST_F(PrinterTest, BytesPassUnchangedAndTheFileStaysOpenAcrossResets) {
    machineReset(bus());
    print(0x00);
    print(0x0D);
    machineReset(bus());
    EXPECT_EQ(in(0xFE), 0x00); // the reset clears the acknowledge
    print(0x0A);
    print(0xFF);
    t.links.printer.close();
    EXPECT_EQ(printed(), (std::vector<uint8_t>{0x00, 0x0D, 0x0A, 0xFF}));
}

TEST_F(PrinterTest, ARunAppendsAfterWhatEarlierRunsPrinted) {
    machineReset(bus());
    print('A');
    print('B');
    t.links.printer.close(); // the end of the first run

    machinePowerOn(m); // the next run
    machineReset(bus());
    out(0xFE, 0x00); // opens the file: nothing is lost yet
    EXPECT_EQ(printed(), (std::vector<uint8_t>{'A', 'B'}));
    print('C');
    t.links.printer.close();
    EXPECT_EQ(printed(), (std::vector<uint8_t>{'A', 'B', 'C'}));
}

TEST_F(PrinterTest, OpenFailureIsSilentAndRetriedAtTheNextOutFe) {
    machineReset(bus());
    std::filesystem::remove_all(romFolder());
    out(0xFF, 0x50);
    out(0xFE, 0x80);
    EXPECT_EQ(in(0xFE), 0x00);
    EXPECT_EQ(host.warnings().size(), 2u); // only the reset's missing ROM and font
    std::filesystem::create_directory(romFolder());
    out(0xFE, 0x80); // the stored latch already has bit 7: no edge, but the file opens
    EXPECT_TRUE(std::filesystem::exists(romFolder() / "PRNfile.bin"));
    EXPECT_TRUE(printed().empty());
    out(0xFE, 0x00);
    out(0xFE, 0x80);
    EXPECT_EQ(printed(), (std::vector<uint8_t>{0x50}));
    EXPECT_EQ(in(0xFE), 0x01);
}

TEST_F(PrinterTest, NoFileUntilTheFirstOutFe) {
    machineReset(bus());
    out(0xFF, 0x41);
    EXPECT_FALSE(std::filesystem::exists(romFolder() / "PRNfile.bin"));
    out(0xFE, 0x00);
    EXPECT_TRUE(std::filesystem::exists(romFolder() / "PRNfile.bin"));
}

} // namespace
