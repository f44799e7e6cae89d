// The floppy controller in its own values (the port map complements them; tests/machine shows
// that), on an image whose byte at offset i is imageByte(i).
#include "storage/floppy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

using namespace tavelin;

namespace {

uint8_t imageByte(uint32_t offset) {
    return static_cast<uint8_t>(offset * 7 + (offset >> 8) * 13);
}

class FloppyControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (uint32_t i = 0; i < FloppyImageSize; ++i) fd.image[i] = imageByte(i);
        fdcReset(fd);
    }

    void command(uint8_t cmd) { fdcCommand(fd, cmd); }
    void wait(uint32_t tStates) { fdcAddTime(fd, tStates); }
    uint8_t status() { return fdcStatus(fd); }
    void write(uint8_t value) { fdcWriteData(fd, latches, value); }
    uint8_t read() { return fdcReadData(fd, latches); }
    void side(int side) { latches.side = static_cast<uint8_t>(side); }
    // The controller value of image byte i: the image holds the bytes as the port shows them.
    uint8_t readsAs(uint32_t offset) { return static_cast<uint8_t>(~imageByte(offset)); }

    // Seeks with the data register, as a program does.
    void seek(uint8_t track) {
        write(track);
        command(0x10);
    }

    std::unique_ptr<FloppyState> state = std::make_unique<FloppyState>();
    FloppyState& fd = *state;
    DiskLatchState latches{};
};

// The busy bit waits a whole millisecond beyond the busy time: 3,547 T-states after a reset
// (busy time 0), 7,094 after a command (busy time 1).
TEST_F(FloppyControllerTest, StatusOfEachCommandOverTime) {
    struct Case {
        const char* name;
        std::vector<uint8_t> commands; // after a reset; none: the reset's status
        uint32_t tStates;
        uint8_t status;
    };
    const Case cases[] = {
        {"after reset", {}, 0, 0x04},
        {"after reset, not yet", {}, 3546, 0x04},
        {"after reset, head loaded", {}, 3547, 0x24},
        {"RESTORE", {0x00}, 0, 0x05},
        {"RESTORE, not yet", {0x00}, 7093, 0x05},
        {"RESTORE done", {0x00}, 7094, 0x24},
        {"RESTORE h", {0x08}, 0, 0x25},
        {"RESTORE h done", {0x08}, 7094, 0x24},
        {"STEP IN", {0x50}, 0, 0x01},
        {"STEP IN done: no track 0 bit", {0x50}, 7094, 0x20},
        {"STEP OUT back to 0 done", {0x50, 0x70}, 7094, 0x24},
        {"STEP IN then STEP, done", {0x50, 0x30}, 7094, 0x20},
        {"READ SECTOR", {0x80}, 0, 0x01},
        {"READ SECTOR, data ready", {0x80}, 7094, 0x03},
        {"WRITE SECTOR", {0xA0}, 0, 0x03},
        {"WRITE SECTOR done", {0xA0}, 7094, 0x03},
        {"READ ADDRESS", {0xC0}, 0, 0x01},
        {"FORCE INTERRUPT", {0x80, 0xD0}, 0, 0x00},
        {"READ TRACK", {0xE0}, 7094, 0x03},
        {"WRITE TRACK", {0xF0}, 7094, 0x03},
    };
    for (const Case& c : cases) {
        fdcReset(fd);
        for (uint8_t cmd : c.commands) command(cmd);
        wait(c.tStates);
        EXPECT_EQ(status(), c.status) << c.name;
    }
}

TEST_F(FloppyControllerTest, StatusReadsThatChangeTheStoredStatus) {
    command(0xC0); // READ ADDRESS: the first read shows busy, and clears it
    EXPECT_EQ(status(), 0x01);
    EXPECT_EQ(status(), 0x00);

    command(0x80);
    wait(7094);
    EXPECT_EQ(status(), 0x03);
    EXPECT_EQ(fdcSector(fd), 0); // reading the sector register clears busy
    EXPECT_EQ(status(), 0x02);

    // A long-finished command stays finished: neither the product of the T-state count with
    // 1000 (past 1.2 s) nor the count itself (past 20 minutes) wraps to a small value.
    for (std::vector<uint32_t> waits : {std::vector<uint32_t>{4'294'968}, {0xFFFF'FFFF, 1001}}) {
        command(0x00);
        for (uint32_t t : waits) wait(t);
        EXPECT_EQ(status(), 0x24) << waits[0];
    }
}

TEST_F(FloppyControllerTest, TypeICommandsMoveTheHeadAndTheTrackRegister) {
    struct Case {
        const char* name;
        uint32_t track, head;
        bool stepIn;
        uint8_t command;
        uint32_t trackAfter, headAfter;
        bool stepInAfter;
    };
    const Case cases[] = {
        {"RESTORE", 9, 7, true, 0x00, 0, 0, true},
        {"STEP IN, update", 3, 5, false, 0x50, 4, 6, true},
        {"STEP IN, head only", 3, 5, false, 0x40, 3, 6, true},
        {"STEP OUT, update", 3, 5, true, 0x70, 2, 4, false},
        {"STEP OUT, head only", 3, 5, true, 0x60, 3, 4, false},
        {"STEP OUT at track 0", 0, 0, true, 0x70, 0, 0, false},
        {"STEP, direction in", 3, 5, true, 0x30, 4, 6, true},
        {"STEP, direction out", 3, 5, false, 0x30, 2, 4, false},
        {"STEP, head only", 3, 5, false, 0x20, 3, 4, false},
        {"STEP out at track 0", 0, 0, false, 0x30, 0, 0, false},
        {"READ ADDRESS", 3, 5, false, 0xC0, 5, 5, false},
    };
    for (const Case& c : cases) {
        fd.fdc.track = c.track;
        fd.fdc.headTrack = c.head;
        fd.fdc.stepIn = c.stepIn;
        command(c.command);
        EXPECT_EQ(fd.fdc.track, c.trackAfter) << c.name;
        EXPECT_EQ(fd.fdc.headTrack, c.headAfter) << c.name;
        EXPECT_EQ(fd.fdc.stepIn, c.stepInAfter) << c.name;
    }
    EXPECT_EQ(fd.fdc.sector, 5u); // READ ADDRESS puts the head's track there too
}

TEST_F(FloppyControllerTest, SeekTakesTheTrackFromTheDataRegister) {
    seek(5);
    EXPECT_EQ(fd.fdc.headTrack, 5u);
    EXPECT_EQ(fdcTrack(fd), 5);
    wait(7094);
    EXPECT_EQ(status(), 0x20); // done, head loaded, not on track 0
}

TEST_F(FloppyControllerTest, ReadSectorDeliversTheSectorThenTheDataRegister) {
    seek(1);
    side(0);
    fdcSetSector(fd, 1);
    write(0x5A); // outside a transfer: the data register
    command(0x80);
    for (uint32_t n = 0; n < 256; ++n) ASSERT_EQ(read(), readsAs(8192 + n)) << n;
    EXPECT_EQ(status() & 0x01, 0); // the transfer ended
    EXPECT_EQ(read(), 0x5A);
    EXPECT_EQ(read(), 0x5A);
    EXPECT_FALSE(fd.changed);
}

TEST_F(FloppyControllerTest, MultipleSectorsRunFromSide0IntoSide1) {
    seek(2);
    side(0);
    fdcSetSector(fd, 16);
    command(0x90);
    const uint32_t side0Sector16 = ((2 * 2 + 0) * 16 + 15) * 256;
    const uint32_t side1Sector1 = ((2 * 2 + 1) * 16 + 0) * 256;
    for (uint32_t n = 0; n < 256; ++n) ASSERT_EQ(read(), readsAs(side0Sector16 + n)) << n;
    for (uint32_t n = 0; n < 256; ++n) ASSERT_EQ(read(), readsAs(side1Sector1 + n)) << n;
    EXPECT_EQ(fd.fdc.sector, 18u);
    EXPECT_EQ(status() & 0x01, 0x01); // still reading
}

TEST_F(FloppyControllerTest, WriteSectorStoresTheBytesUntilAnotherCommand) {
    seek(4);
    side(1);
    fdcSetSector(fd, 3);
    command(0xB0); // WRITE SECTORS
    uint32_t offset = ((4 * 2 + 1) * 16 + 2) * 256;
    for (int n = 0; n < 300; ++n) write(static_cast<uint8_t>(n));
    for (int n = 0; n < 300; ++n)
        ASSERT_EQ(fd.image[offset + n], static_cast<uint8_t>(~n)) << n; // into sector 4
    EXPECT_EQ(fd.image[offset + 300], imageByte(offset + 300));
    EXPECT_TRUE(fd.changed);

    command(0xD0); // FORCE INTERRUPT ends the transfer
    write(0x77);
    EXPECT_EQ(fd.fdc.data, 0x77);
    EXPECT_EQ(fd.image[offset + 300], imageByte(offset + 300));

    // A single WRITE SECTOR ends after 256 bytes; the next byte is the data register.
    fd.changed = false;
    fdcSetSector(fd, 1);
    command(0xA0);
    for (int n = 0; n < 256; ++n) write(0x11);
    EXPECT_EQ(status(), 0x02);
    write(0x22);
    EXPECT_EQ(fd.fdc.data, 0x22);
    uint32_t sector1 = ((4 * 2 + 1) * 16) * 256;
    EXPECT_EQ(fd.image[sector1 + 255], static_cast<uint8_t>(~0x11));
    EXPECT_EQ(fd.image[sector1 + 256], imageByte(sector1 + 256));

    // During a READ SECTOR, bytes written go to the data register and not into the image.
    fd.changed = false;
    command(0x80);
    write(0x33);
    EXPECT_EQ(fd.fdc.data, 0x33);
    EXPECT_FALSE(fd.changed);
}

TEST_F(FloppyControllerTest, WriteTrackFormatsTheSectorsOfItsIdFields) {
    command(0xF0);
    // Gap and sync bytes before the ID field are skipped, the ID field gives track 3, side 0,
    // sector 1; gap bytes before the data mark are skipped.
    for (uint8_t byte : {0x4E, 0x4E, 0x00, 0xF5, 0xFE, 0x03, 0x00, 0x01, 0x01, 0xF7, 0x4E, 0xFB})
        write(byte);
    for (int n = 0; n < 256; ++n) write(0xE5);
    write(0xF7);
    for (uint32_t n = 0; n < 256; ++n) ASSERT_EQ(fd.image[24'576 + n], 0x1A) << n;
    EXPECT_EQ(fd.image[24'576 - 1], imageByte(24'575));
    EXPECT_EQ(fd.image[24'576 + 256], imageByte(24'576 + 256));
    EXPECT_EQ(fd.fdc.track, 3u);
    EXPECT_EQ(fd.fdc.headTrack, 3u);
    EXPECT_EQ(fd.fdc.sector, 1u);
    EXPECT_TRUE(fd.changed);

    // The side number of the ID field sets the side latch: sector 2 on side 1.
    for (uint8_t byte : {0xFE, 0x03, 0x01, 0x02, 0x01, 0xF7, 0xFB, 0x12, 0x34, 0xF7}) write(byte);
    EXPECT_EQ(latches.side, 0x01);
    uint32_t side1Sector2 = ((3 * 2 + 1) * 16 + 1) * 256;
    EXPECT_EQ(fd.image[side1Sector2], static_cast<uint8_t>(~0x12));
    EXPECT_EQ(fd.image[side1Sector2 + 1], static_cast<uint8_t>(~0x34));
    EXPECT_EQ(fd.image[side1Sector2 + 2], imageByte(side1Sector2 + 2));

    // Beyond 5,950 bytes the status read ends the format: no longer busy, and the bytes written
    // after it are sector data again.
    EXPECT_EQ(status(), 0x03);
    while (fd.fdc.formatByteCount <= 5950) write(0x4E);
    EXPECT_EQ(status(), 0x02);
    EXPECT_FALSE(fd.fdc.formatting);
    write(0x99);
    EXPECT_EQ(fd.fdc.data, 0x99);
}

TEST_F(FloppyControllerTest, OffsetsOutsideTheImageAddressItsLastByte) {
    struct Case {
        const char* name;
        uint8_t track;
        int side;
        uint8_t sector;
        uint32_t offset;
    };
    const Case cases[] = {
        {"sector 0 on track 0, side 0", 0, 0, 0, FloppyImageSize - 1},
        {"sector 0 on track 0, side 1: the last sector of side 0", 0, 1, 0, 15 * 256},
        {"track 39, side 1, sector 16: the last sector", 39, 1, 16, FloppyImageSize - 256},
        {"track 40", 40, 0, 1, FloppyImageSize - 1},
        {"track 255, sector 255", 255, 1, 255, FloppyImageSize - 1},
    };
    for (const Case& c : cases) {
        fdcSetTrack(fd, c.track);
        side(c.side);
        fdcSetSector(fd, c.sector);
        command(0x80);
        EXPECT_EQ(read(), readsAs(c.offset)) << c.name;
        // The last byte every time beyond the image; the next byte of the sector within it.
        uint32_t next = c.offset == FloppyImageSize - 1 ? c.offset : c.offset + 1;
        EXPECT_EQ(read(), readsAs(next)) << c.name;
    }
}

TEST_F(FloppyControllerTest, ResetClearsTheControllerButKeepsTheImageAndTheFormatIndex) {
    seek(7);
    command(0xF0);
    for (uint8_t byte : {0xFE, 0x07, 0x00, 0x02, 0x01, 0xF7, 0xFB, 0x10, 0x20}) write(byte);
    uint32_t sector2 = ((7 * 2) * 16 + 1) * 256;
    ASSERT_EQ(fd.image[sector2 + 1], static_cast<uint8_t>(~0x20));
    fdcReset(fd);
    EXPECT_EQ(fd.fdc.formatDataIndex, 2u);
    FdcRegisters cleared{};
    cleared.formatDataIndex = 2;
    EXPECT_EQ(fd.fdc, cleared);
    EXPECT_EQ(fd.image[sector2 + 1], static_cast<uint8_t>(~0x20));
    EXPECT_TRUE(fd.changed);
}

} // namespace
