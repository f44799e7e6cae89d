#include "storage/quick_disk.h"
#include "storage_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace tavelin;

namespace {

constexpr uint8_t DataA = 0xF4, DataB = 0xF5, ControlA = 0xF6, ControlB = 0xF7;

class QuickDiskTest : public StorageTest {
protected:
    void SetUp() override {
        std::memset(qd.image, 0xFF, sizeof qd.image);
        qdReset(qd);
    }

    uint8_t in(uint8_t port) { return qdIn(qd, port); }
    void out(uint8_t port, uint8_t value) { qdOut(qd, port, value); }
    // A pointer byte, then the register's value.
    void registerWrite(uint8_t port, uint8_t reg, uint8_t value) {
        out(port, reg);
        out(port, value);
    }
    void motorOn() { registerWrite(ControlB, 5, 0x80); }
    void motorOff() { registerWrite(ControlB, 5, 0x00); }
    void write(std::vector<uint8_t> bytes) {
        for (uint8_t byte : bytes) out(DataA, byte);
    }
    std::vector<uint8_t> imageBytes(size_t from, size_t count) {
        return {qd.image + from, qd.image + from + count};
    }

    std::unique_ptr<QuickDiskState> state = std::make_unique<QuickDiskState>();
    QuickDiskState& qd = *state;
};

TEST_F(QuickDiskTest, BlocksEndInTrailersOfTheSyncBytes) {
    motorOn();
    registerWrite(ControlA, 6, 0x16);
    registerWrite(ControlA, 7, 0x16); // the first block: nothing written yet, no trailer
    write({1, 2});
    registerWrite(ControlA, 7, 0x16);
    write({3});
    EXPECT_EQ(imageBytes(0, 7), (std::vector<uint8_t>{1, 2, 0x16, 0x16, 0x00, 3, 0xFF}));
    motorOff(); // the last block's trailer
    EXPECT_EQ(imageBytes(6, 4), (std::vector<uint8_t>{0x16, 0x16, 0x00, 0xFF}));
    EXPECT_EQ(qd.position, 9);
    EXPECT_TRUE(qd.changed);
}

TEST_F(QuickDiskTest, NoTrailerAfterADataRead) {
    motorOn();
    registerWrite(ControlA, 6, 0xA5);
    write({0x11});
    EXPECT_EQ(in(DataA), 0xFF); // position 1: blank
    registerWrite(ControlA, 7, 0x5A);
    write({0x22}); // the first block after a read: no trailer in front of it
    EXPECT_EQ(imageBytes(0, 4), (std::vector<uint8_t>{0x11, 0xFF, 0x22, 0xFF}));
    motorOff();
    EXPECT_EQ(imageBytes(3, 4), (std::vector<uint8_t>{0xA5, 0x5A, 0x00, 0xFF}));

    // With no data written since the last read, switching the motor off appends nothing.
    motorOn();
    write({0x33});
    in(DataA);
    motorOff();
    EXPECT_EQ(qd.position, 2);
    EXPECT_EQ(imageBytes(0, 3), (std::vector<uint8_t>{0x33, 0xFF, 0x22}));
}

TEST_F(QuickDiskTest, MotorStartRewindsAndRestartsTheClock) {
    for (int i = 0; i < 3; ++i) in(DataA);
    qdAddTime(qd, 5000);
    out(ControlB, 0x15); // pointer to register 5 of channel B
    EXPECT_TRUE(qd.b.pointerPending);
    EXPECT_EQ(qd.b.pointer, 5);
    out(ControlB, 0x80);
    EXPECT_EQ(qd.position, 0);
    EXPECT_EQ(qd.clock, 0u);
    EXPECT_EQ(qd.b.wr[5], 0x80);
    out(ControlB, 0x15);
    out(ControlB, 0x80); // already running: no rewind
    in(DataA);
    motorOn();
    EXPECT_EQ(qd.position, 1);
}

TEST_F(QuickDiskTest, AReadMoreThan400msAfterTheStartSkipsTheLeadIn) {
    for (size_t i = 0; i < 16; ++i) qd.image[i] = static_cast<uint8_t>(0x40 + i);
    struct Case {
        uint32_t clock;
        uint16_t position;
        uint8_t byte;
    };
    const Case cases[] = {
        {0, 0, 0x40},         {1'422'304, 0, 0x40}, {1'422'305, 0, 0x45},
        {1'422'305, 4, 0x45}, {1'422'305, 5, 0x45}, {1'422'305, 7, 0x47},
    };
    for (const Case& c : cases) {
        qdReset(qd);
        qdAddTime(qd, c.clock);
        qd.position = c.position;
        EXPECT_EQ(in(DataA), c.byte) << c.clock << " " << c.position;
    }
    qdReset(qd);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(in(DataA), 0x40 + i);

    // The clock stops at its largest value: after 20 minutes it does not start again from 0.
    qdReset(qd);
    qdAddTime(qd, 0xFFFF'FFFF);
    qdAddTime(qd, 1000);
    EXPECT_EQ(in(DataA), 0x45);
}

TEST_F(QuickDiskTest, StatusShowsAReceivedCharacterFromTheSecondReadAfterAByte) {
    registerWrite(ControlA, 3, 0x01); // receiver enable
    EXPECT_EQ(qd.a.rr0, 0x2D);
    in(DataA);
    EXPECT_EQ(in(ControlA), 0x3C); // no character yet; sync/hunt 1 with hunt mode off
    EXPECT_EQ(in(ControlA), 0x3D);
    write({0x00});
    EXPECT_EQ(in(ControlA), 0x39); // transmit buffer not empty yet
    EXPECT_EQ(in(ControlA), 0x3D);
    registerWrite(ControlA, 3, 0x10); // hunt phase: bit 4 reads 0
    EXPECT_EQ(in(ControlA), 0x2D);

    write({0x00});
    out(ControlA, 0x80); // a CRC reset command
    EXPECT_EQ(qd.a.rr0, 0x2C);
    write({0x00});
    out(ControlA, 0x18); // other commands do nothing
    EXPECT_EQ(qd.a.rr0, 0x28);
    EXPECT_FALSE(qd.a.pointerPending);
}

TEST_F(QuickDiskTest, PointerReadsAndChannelBStatus) {
    struct Case {
        uint8_t port;
        uint8_t pointer;
        uint8_t value;
    };
    registerWrite(ControlB, 2, 0x7E); // the interrupt vector
    const Case cases[] = {
        {ControlA, 1, 0x01}, {ControlA, 2, 0x00}, {ControlA, 3, 0x00},
        {ControlB, 1, 0x01}, {ControlB, 2, 0x7E}, {ControlB, 4, 0x00},
    };
    for (const Case& c : cases) {
        out(c.port, c.pointer);
        EXPECT_EQ(in(c.port), c.value) << int(c.port) << " " << int(c.pointer);
        EXPECT_FALSE(c.port == ControlA ? qd.a.pointerPending : qd.b.pointerPending);
    }
    EXPECT_EQ(in(ControlB), 0x3C);
    registerWrite(ControlB, 3, 0x10);
    EXPECT_EQ(qd.b.rr0, 0x24); // DCD clear until the next status read
    EXPECT_EQ(in(ControlB), 0x2C);
    registerWrite(ControlB, 3, 0x00);
    EXPECT_EQ(in(ControlB), 0x3C);

    out(DataB, 0x99);
    qdReset(qd);
    EXPECT_EQ(in(DataB), 0x99); // kept across a reset
}

TEST_F(QuickDiskTest, TheDiskEndsAt61455Bytes) {
    qd.image[61'454] = 0x77;
    qd.position = 61'454;
    EXPECT_EQ(in(DataA), 0x77);
    EXPECT_EQ(in(DataA), 0xFF);
    EXPECT_EQ(qd.position, 61'456);
    in(ControlA);
    EXPECT_EQ(in(ControlA)&0x01, 0); // past the end no character arrives
    write({0x12});                   // dropped
    EXPECT_EQ(qd.position, 61'456);

    // A trailer at the end keeps the bytes that fit.
    qd.position = 61'453;
    qd.writing = true;
    registerWrite(ControlA, 6, 0x16);
    registerWrite(ControlA, 7, 0x17);
    write({0x55});
    EXPECT_EQ(imageBytes(61'453, 2), (std::vector<uint8_t>{0x16, 0x17}));
    EXPECT_EQ(qd.position, 61'456);
}

TEST_F(QuickDiskTest, ImageFileIsReadAtStartAndWrittenBackOnlyWhenChanged) {
    std::filesystem::path image = folder() / QuickDiskImageFile;
    qdLoadImage(qd, image); // missing: blank
    for (size_t i = 0; i < QuickDiskImageSize; ++i) ASSERT_EQ(qd.image[i], 0xFF) << i;
    in(DataA);
    ASSERT_TRUE(qdSaveImage(qd, image));
    EXPECT_FALSE(std::filesystem::exists(image));

    writeFile(image, patternBytes(1000)); // a short file: blank after its end
    qdLoadImage(qd, image);
    EXPECT_EQ(imageBytes(998, 3), (std::vector<uint8_t>{pattern(998), pattern(999), 0xFF}));
    motorOn();
    write({0xAB});
    qdReset(qd); // keeps the image and its changed flag
    ASSERT_TRUE(qdSaveImage(qd, image));
    EXPECT_FALSE(qd.changed);
    std::vector<uint8_t> expected = patternBytes(1000);
    expected[0] = 0xAB;
    expected.resize(QuickDiskImageSize, 0xFF);
    EXPECT_EQ(readFile(image), expected);
    EXPECT_EQ(filesIn(folder()), 1u);
}

} // namespace
