// The disks wired into the machine: their ports, the reset step, the device time of the
// scheduler slice, and Z80 programs that drive the RAM disk and the quick disk as software does.
#include "bus_fixture.h"
#include "machine/machine_reset.h"
#include "machine/ports.h"
#include "machine/scheduler.h"
#include "storage/floppy.h"
#include "storage/quick_disk.h"
#include "storage/ram_disk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace tavelin;

namespace {

class DiskPortsTest : public BusTest {
protected:
    void SetUp() override {
        writeAllRoms();
        machineReset(bus());
    }

    // A program of tests/programs at 2000, run until it has set its done byte and halted.
    void runProgram(const std::string& name, uint16_t doneAt) {
        std::optional<std::vector<uint8_t>> program = tavelin::testing::assembledProgram(name);
        ASSERT_TRUE(program) << name << ".bin was not assembled";
        std::copy(program->begin(), program->end(), memory.MainRam + 0x2000);
        cpu.PC = 0x2000;
        for (int slice = 0; slice < 2000 && memory.MainRam[doneAt] != 1; ++slice)
            ASSERT_TRUE(machineRunSlice(bus()));
        ASSERT_EQ(memory.MainRam[doneAt], 1) << name << " did not finish";
    }

    std::vector<uint8_t> ram(uint16_t address, size_t count) {
        return {memory.MainRam + address, memory.MainRam + address + count};
    }
};

TEST_F(DiskPortsTest, TheFloppyControllerSeesTheComplementOfEveryByte) {
    out(0xD9, 0xFA); // track register 5
    EXPECT_EQ(m.floppy.fdc.track, 5u);
    EXPECT_EQ(in(0xD9), 0xFA);
    out(0xDA, 0xFE); // sector 1
    EXPECT_EQ(m.floppy.fdc.sector, 1u);
    out(0xDD, 0xFE); // side latch 0x01: side 1
    EXPECT_EQ(m.diskLatches.side, 0x01);
    EXPECT_EQ(in(0xDD), 0xFE);
    out(0xDB, 0xFC); // data register 3
    out(0xD8, 0xEF); // SEEK
    EXPECT_EQ(m.floppy.fdc.headTrack, 3u);
    EXPECT_EQ(in(0xD8), 0xFE); // status 0x01: busy

    // The image holds the bytes as the port shows them, both ways.
    uint32_t offset = ((3 * 2 + 1) * 16 + 0) * 256;
    m.floppy.image[offset] = 0x42;
    out(0xD8, 0x7F); // READ SECTOR
    EXPECT_EQ(in(0xDB), 0x42);
    out(0xD8, 0x5F); // WRITE SECTOR
    out(0xDB, 0x99);
    EXPECT_EQ(m.floppy.image[offset], 0x99);
    EXPECT_TRUE(m.floppy.changed);
    EXPECT_EQ(in(0xDA), 0xFE); // sector 1; the read clears busy
}

TEST_F(DiskPortsTest, RamDiskAddressFromTheHighByteOfThePort) {
    // OUT (C),A with A = 34, B = 12, C = EB.
    ioOut(bus(), 0xEB, 0x12, 0x34);
    EXPECT_EQ(m.ramDisk.addressA, 0x1234);
    m.ramDisk.storage[0x1234] = 0x5C;
    EXPECT_EQ(in(0xEA), 0x5C);
    // The ports the RAM disk does not read or write.
    EXPECT_EQ(in(0xE9), 0xFF);
    EXPECT_EQ(in(0xEB), 0xFF);
    EXPECT_EQ(in(0xFA), 0xFF);
    out(0xF8, 0x00);
    out(0xF9, 0x00);
    EXPECT_EQ(m.ramDisk.addressB, 0);
    EXPECT_FALSE(m.ramDisk.changed);
}

TEST_F(DiskPortsTest, ResetClearsTheControllersButKeepsTheDisks) {
    m.floppy.image[100] = 0x12;
    m.floppy.changed = true;
    out(0xD9, 0xF0);
    out(0xDD, 0x00);
    m.quickDisk.image[7] = 0x34;
    m.quickDisk.changed = true;
    out(0xF7, 0x05);
    out(0xF7, 0x80); // motor on
    out(0xF6, 0x03);
    out(0xF6, 0x01); // receiver enable: a character shows
    in(0xF4);
    ASSERT_EQ(m.quickDisk.a.rr0, 0x2C);
    in(0xF6);
    ASSERT_EQ(m.quickDisk.a.rr0, 0x2D);
    m.ramDisk.storage[9] = 0x56;
    ioOut(bus(), 0xEB, 0x45, 0x67);
    in(0xF8);
    in(0xF9);
    auto ramDiskBefore = std::make_unique<RamDiskState>(m.ramDisk);

    machineReset(bus());
    EXPECT_EQ(m.floppy.fdc, FdcRegisters{});
    EXPECT_EQ(m.diskLatches, DiskLatchState{});
    EXPECT_EQ(m.floppy.image[100], 0x12);
    EXPECT_TRUE(m.floppy.changed);
    EXPECT_EQ(m.quickDisk.position, 0);
    EXPECT_EQ(m.quickDisk.b.wr[5], 0);
    EXPECT_EQ(m.quickDisk.a.rr0, 0x2C);
    EXPECT_EQ(m.quickDisk.image[7], 0x34);
    EXPECT_TRUE(m.quickDisk.changed);
    EXPECT_TRUE(m.ramDisk == *ramDiskBefore); // not touched at all
}

TEST_F(DiskPortsTest, EverySliceAdvancesTheDiskClocks) {
    out(0xD8, 0xFF); // RESTORE: the command clock starts at 0
    out(0xF7, 0x05);
    out(0xF7, 0x80); // motor on: so does the quick disk's
    // Slices that end at 300, at the second line's end (455) and 3 past the third's (682).
    for (TStates t : {300u, 228u, 231u}) {
        cpu.sliceTStates = t;
        schedulerSlice(bus());
    }
    EXPECT_EQ(m.floppy.fdc.fdcCommandTStates, 685u);
    EXPECT_EQ(m.quickDisk.clock, 685u);
}

TEST_F(DiskPortsTest, Z80ProgramDrivesBothRamDiskGroups) {
    rdResize(m.ramDisk, 2, 1);
    runProgram("ram_disk", 0x2114);
    const std::vector<uint8_t> block = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,
                                        0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00};
    const uint8_t* bank1 = m.ramDisk.storage + RamDiskBankSize;
    EXPECT_EQ(std::vector<uint8_t>(bank1 + 0x1234, bank1 + 0x1244), block);
    EXPECT_EQ(ram(0x2100, 16), block);       // read back through EA
    EXPECT_EQ(memory.MainRam[0x2113], 0x00); // IN F8
    EXPECT_EQ(ram(0x2110, 3), std::vector<uint8_t>(bank1, bank1 + 3));
    EXPECT_EQ(bank1[3], 0xC3);
    EXPECT_EQ(m.ramDisk.addressA, 0x1244);
    EXPECT_EQ(m.ramDisk.addressB, 4);
    EXPECT_TRUE(m.ramDisk.changed);
}

TEST_F(DiskPortsTest, Z80ProgramWritesAndReadsQuickDiskBlocks) {
    std::memset(m.quickDisk.image, 0xFF, sizeof m.quickDisk.image);
    runProgram("quick_disk", 0x210C);
    const std::vector<uint8_t> disk = {0xA1, 0xA2, 0xA3, 0xA4, 0x16, 0x16,
                                       0x00, 0xB1, 0xB2, 0x16, 0x16, 0x00};
    EXPECT_EQ(std::vector<uint8_t>(m.quickDisk.image, m.quickDisk.image + 12), disk);
    EXPECT_EQ(m.quickDisk.image[12], 0xFF);
    EXPECT_EQ(ram(0x2100, 12), disk);
    EXPECT_TRUE(m.quickDisk.changed);
}

} // namespace
