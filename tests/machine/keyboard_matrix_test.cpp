#include "bus_fixture.h"
#include "devices/keyboard_matrix.h"
#include "machine/system_devices.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tavelin;

namespace {

class KeyboardMatrixTest : public BusTest {
protected:
    void hold(std::initializer_list<HostKey> keys) {
        for (HostKey key : keys) host.setKeyDown(key, true);
    }
    void holdAll() {
        for (int key = 1; key < HostKeyCount; ++key)
            host.setKeyDown(static_cast<HostKey>(key), true);
    }
    // The row as a program reads it: row number into port A, then E001.
    uint8_t scanRow(int row) {
        sysDeviceWrite(bus(), 0xE000, static_cast<uint8_t>(row));
        return sysDeviceRead(bus(), 0xE001);
    }
};

TEST_F(KeyboardMatrixTest, NothingHeldOrNoFocusReadsAllOnes) {
    for (int row = 0; row < 16; ++row) EXPECT_EQ(scanRow(row), 0xFF) << row;
    holdAll();
    host.setFocus(false);
    for (int row = 0; row < 16; ++row) EXPECT_EQ(scanRow(row), 0xFF) << row;
    EXPECT_EQ(joystickRead(host), 0xFF);
    host.setFocus(true);
    EXPECT_EQ(scanRow(4), 0x00);
}

TEST_F(KeyboardMatrixTest, RowsAboveNineHaveNoKeys) {
    holdAll();
    for (int row = 10; row < 16; ++row) EXPECT_EQ(scanRow(row), 0xFF) << row;
    EXPECT_EQ(scanRow(0x1A), 0xFF); // port A bits 4-7 do not select a row
    EXPECT_EQ(scanRow(0xF4), 0x00);
}

TEST_F(KeyboardMatrixTest, EveryRowWithAllKeysHeld) {
    holdAll();
    // Bits without a key stay 1.
    const uint8_t rows[KeyMatrixRows] = {0x08, 0x07, 0x00, 0x00, 0x00,
                                         0x00, 0x00, 0x00, 0x3E, 0x07};
    for (int row = 0; row < KeyMatrixRows; ++row) EXPECT_EQ(scanRow(row), rows[row]) << row;
}

struct KeyCase {
    std::vector<HostKey> keys;
    int row;
    uint8_t value;
};

class SingleKeyTest : public KeyboardMatrixTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SingleKeyTest, KeysClearTheirBit) {
    for (HostKey key : GetParam().keys) host.setKeyDown(key, true);
    for (int row = 0; row < KeyMatrixRows; ++row)
        EXPECT_EQ(scanRow(row), row == GetParam().row ? GetParam().value : 0xFF) << row;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, SingleKeyTest, ::testing::Values(
    KeyCase{{HostKey::PageUp}, 0, 0xBF},
    KeyCase{{HostKey::BackQuote}, 0, 0xBF},
    KeyCase{{HostKey::PageUp, HostKey::BackQuote}, 0, 0xBF}, // a shared bit
    KeyCase{{HostKey::Enter}, 0, 0xFE},
    KeyCase{{HostKey::Y}, 1, 0x7F},
    KeyCase{{HostKey::F8}, 1, 0xF7},
    KeyCase{{HostKey::X}, 2, 0xFE},
    KeyCase{{HostKey::P}, 3, 0xFE},
    KeyCase{{HostKey::Digit1, HostKey::Digit8}, 5, 0x7E},
    KeyCase{{HostKey::Digit0}, 6, 0xF7},
    KeyCase{{HostKey::Period}, 6, 0xFE},
    KeyCase{{HostKey::Slash, HostKey::Insert}, 7, 0x7E},
    KeyCase{{HostKey::RightShift}, 8, 0xFE},
    KeyCase{{HostKey::LeftControl}, 8, 0xBF},
    KeyCase{{HostKey::RightControl}, 8, 0xBF},
    KeyCase{{HostKey::Backspace}, 8, 0x7F},
    KeyCase{{HostKey::F1, HostKey::F5}, 9, 0x77},
    // Keys with no place in the matrix, the keypad included.
    KeyCase{{HostKey::Escape, HostKey::Home, HostKey::F10, HostKey::Backslash,
             HostKey::Keypad8}, -1, 0xFF}));
// clang-format on

TEST_F(KeyboardMatrixTest, ShiftAndA) {
    hold({HostKey::LeftShift, HostKey::A});
    EXPECT_EQ(scanRow(8), 0xFE);
    EXPECT_EQ(scanRow(4), 0x7F);
}

TEST_F(KeyboardMatrixTest, KeyPressedAndReleasedBetweenScansIsSeenOnce) {
    host.pressKey(5, HostKey::G, 1);
    host.sleepMs(5);
    host.pumpEvents(t.events); // the press
    host.sleepMs(1);
    host.pumpEvents(t.events);   // the release, before the row is scanned
    EXPECT_EQ(scanRow(3), 0xFF); // another row leaves the latch alone
    EXPECT_EQ(scanRow(4), 0xFD);
    EXPECT_EQ(scanRow(4), 0xFF);
}

TEST_F(KeyboardMatrixTest, JoystickThroughPortF0) {
    hold({HostKey::Keypad8});
    sysDeviceWrite(bus(), 0xE000, 0x00);
    EXPECT_EQ(in(0xF0), 0xFD);
    sysDeviceWrite(bus(), 0xE000, 0x10);
    EXPECT_EQ(in(0xF0), 0xFF);
    sysDeviceWrite(bus(), 0xE000, 0xEF);
    EXPECT_EQ(in(0xF0), 0xFD);

    hold({HostKey::Keypad2, HostKey::Keypad6, HostKey::Keypad4, HostKey::Keypad0, HostKey::Digit8,
          HostKey::Down});
    EXPECT_EQ(joystickRead(host), 0xE0); // bits 5-7 stay 1; main-keyboard keys do not count
}

} // namespace
