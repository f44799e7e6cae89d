#include "storage/ram_disk.h"
#include "storage_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

using namespace tavelin;

namespace {

class RamDiskTest : public StorageTest {
protected:
    std::filesystem::path image() const { return folder() / RamDiskImageFile; }

    // Storage byte i holds a pattern that differs from bank to bank.
    void fill() {
        for (size_t i = 0; i < rdHeldBanks(rd) * RamDiskBankSize; ++i) rd.storage[i] = pattern(i);
    }

    std::unique_ptr<RamDiskState> state = std::make_unique<RamDiskState>();
    RamDiskState& rd = *state;
};

TEST_F(RamDiskTest, BankCountAndMaskFromTheFileSize) {
    struct Case {
        std::optional<size_t> size; // nothing: no file
        uint32_t banks;
        uint8_t mask;
    };
    const Case cases[] = {
        {std::nullopt, 1, 0}, {0, 1, 0},           {1, 1, 0},          {65'536, 1, 0},
        {65'537, 2, 1},       {131'072, 2, 1},     {196'608, 3, 0},    {200'000, 4, 3},
        {524'288, 8, 7},      {1'048'576, 16, 15}, {1'048'577, 17, 0},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(image());
        if (c.size) writeFile(image(), patternBytes(*c.size));
        rdLoadImage(rd, image());
        EXPECT_EQ(rd.bankCount, c.banks) << c.size.value_or(SIZE_MAX);
        EXPECT_EQ(rd.bankMask, c.mask) << c.size.value_or(SIZE_MAX);
        EXPECT_FALSE(rd.changed);
        size_t fileBytes = c.size.value_or(0);
        size_t held = rdHeldBanks(rd) * RamDiskBankSize;
        EXPECT_EQ(rd.storage[0], fileBytes > 0 ? pattern(0) : 0xFF);
        EXPECT_EQ(rd.storage[held - 1], fileBytes >= held ? pattern(held - 1) : 0xFF);
    }
}

TEST_F(RamDiskTest, A200000ByteFileIsWrittenBackAsFourBanksOnlyWhenChanged) {
    std::vector<uint8_t> original = patternBytes(200'000);
    writeFile(image(), original);
    rdLoadImage(rd, image());
    ASSERT_TRUE(rdSaveImage(rd, image()));
    EXPECT_EQ(readFile(image()), original); // unchanged: not written

    rdSelectBank(rd, 3);
    rdSetAddressA(rd, 0xFF, 0xFF);
    rdWriteA(rd, 0x42);
    EXPECT_TRUE(rd.changed);
    ASSERT_TRUE(rdSaveImage(rd, image()));
    EXPECT_FALSE(rd.changed);
    std::vector<uint8_t> expected = original;
    expected.resize(262'144, 0xFF);
    expected[262'143] = 0x42;
    EXPECT_EQ(readFile(image()), expected);
    EXPECT_EQ(filesIn(folder()), 1u); // no temporary file is left
}

TEST_F(RamDiskTest, WithoutAFileOneBlankBankAndNoFileUnlessWritten) {
    rdLoadImage(rd, image());
    rdSetAddressA(rd, 0x12, 0x34);
    EXPECT_EQ(rdReadA(rd), 0xFF);
    ASSERT_TRUE(rdSaveImage(rd, image()));
    EXPECT_FALSE(std::filesystem::exists(image()));
    rdWriteB(rd, 0x00);
    ASSERT_TRUE(rdSaveImage(rd, image()));
    EXPECT_EQ(readFile(image()).size(), 65'536u);
}

TEST_F(RamDiskTest, TheBankRegisterIsLimitedByTheMask) {
    rdResize(rd, 2, 1);
    fill();
    const std::pair<uint8_t, uint8_t> selections[] = {{3, 1}, {2, 0}, {1, 1}, {0xFF, 1}};
    for (auto [value, bank] : selections) {
        rdSelectBank(rd, value);
        rdSetAddressA(rd, 0x00, 0x10);
        EXPECT_EQ(rdReadA(rd), pattern(bank * RamDiskBankSize + 0x10)) << int(value);
    }
}

TEST_F(RamDiskTest, AddressAWrapsWithinTheBank) {
    rdResize(rd, 4, 3);
    fill();
    rdSelectBank(rd, 2);
    rdSetAddressA(rd, 0, 0);
    for (size_t i = 0; i < RamDiskBankSize; ++i)
        ASSERT_EQ(rdReadA(rd), pattern(2 * RamDiskBankSize + i)) << i;
    EXPECT_EQ(rd.addressA, 0);
    EXPECT_EQ(rdReadA(rd), pattern(2 * RamDiskBankSize)); // the same bank again
    EXPECT_FALSE(rd.changed);
}

TEST_F(RamDiskTest, BothGroupsShareTheStorageAndTheBank) {
    rdResize(rd, 2, 1);
    fill();
    rdSelectBank(rd, 1);
    rdSetAddressA(rd, 0x80, 0x00);
    EXPECT_EQ(rdResetAddressB(rd), 0x00);
    EXPECT_EQ(rdReadB(rd), pattern(RamDiskBankSize + 0));
    EXPECT_EQ(rdReadB(rd), pattern(RamDiskBankSize + 1));
    EXPECT_EQ(rdReadB(rd), pattern(RamDiskBankSize + 2));
    rdWriteB(rd, 0xA5);
    EXPECT_EQ(rd.storage[RamDiskBankSize + 3], 0xA5);
    EXPECT_TRUE(rd.changed);
    EXPECT_EQ(rd.addressA, 0x8000); // the other group's address did not move

    rdSetAddressA(rd, 0x00, 0x03);
    EXPECT_EQ(rdReadA(rd), 0xA5);
    rdWriteA(rd, 0x5A);
    EXPECT_EQ(rdReadB(rd), 0x5A); // address B stood at 4
}

TEST_F(RamDiskTest, ResizeKeepsTheContentsUpToTheSmallerSize) {
    rdResize(rd, 16, 15);
    fill();
    rdSelectBank(rd, 15);
    rdResize(rd, 1, 0); // the bank register still holds 15: accesses go to bank 0
    rdSetAddressA(rd, 0x00, 0x07);
    EXPECT_EQ(rdReadA(rd), pattern(7));
    EXPECT_EQ(rd.bank, 15);

    rdResize(rd, 4, 3); // grown again: bank 0 kept, the added banks blank
    for (size_t i = 0; i < RamDiskBankSize; ++i) ASSERT_EQ(rd.storage[i], pattern(i)) << i;
    for (size_t i = RamDiskBankSize; i < 4 * RamDiskBankSize; ++i)
        ASSERT_EQ(rd.storage[i], 0xFF) << i;
    EXPECT_FALSE(rd.changed);
    ASSERT_TRUE(rdSaveImage(rd, image()));
    EXPECT_FALSE(std::filesystem::exists(image())); // a size change alone is not written

    rdWriteA(rd, 0x00);
    ASSERT_TRUE(rdSaveImage(rd, image()));
    EXPECT_EQ(readFile(image()).size(), 4 * RamDiskBankSize);
}

TEST_F(RamDiskTest, AFileOfMoreThanSixteenBanksKeepsWhatIsBeyondThem) {
    // Only bank 0 is reachable; the rest of the file is carried over as it was.
    std::vector<uint8_t> original = patternBytes(18 * RamDiskBankSize - 100);
    writeFile(image(), original);
    rdLoadImage(rd, image());
    ASSERT_EQ(rd.bankCount, 18u);
    rdSelectBank(rd, 5);
    rdSetAddressA(rd, 0x00, 0x00);
    rdWriteA(rd, 0x99);
    ASSERT_TRUE(rdSaveImage(rd, image()));
    std::vector<uint8_t> expected(18 * RamDiskBankSize, 0xFF);
    std::copy(original.begin(), original.end(), expected.begin());
    expected[0] = 0x99;
    EXPECT_EQ(readFile(image()), expected);
}

} // namespace
