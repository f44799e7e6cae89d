// GETKY and BRKEY: the keys of the matrix as the monitor reports them to programs.
#include "free_rom_fixture.h"

namespace tavelin {
namespace {

using KeyboardTest = FreeRomTest;

std::vector<uint8_t> storedKeys(const Machine& m) {
    std::vector<uint8_t> keys;
    for (uint16_t a = 0x2000; m.memory.MainRam[a] != 0; ++a) keys.push_back(m.memory.MainRam[a]);
    return keys;
}

TEST_F(KeyboardTest, GetkyReportsEveryTypedKeyOnce) {
    bootToPrompt();
    runProgram("monitor_getkey", 0x1300);
    ASSERT_TRUE(storedKeys(m).empty()); // not the CR that started it
    type("HELLO, World 0-9!=+*?@[]\n");
    // Lower case in the monitor's codes (o 0B7h, r 9Dh, l 0B8h, d 9Ch), CR as 66h.
    const std::vector<uint8_t> expected = {
        'H', 'E', 'L', 'L', 'O', ',', ' ', 'W', 0xB7, 0x9D, 0xB8, 0x9C, ' ',
        '0', '-', '9', '!', '=', '+', '*', '?', '@',  '[',  ']',  0x66,
    };
    EXPECT_EQ(storedKeys(m), expected);
}

TEST_F(KeyboardTest, GetkyReportsControlKeysInTheMonitorsCodes) {
    bootToPrompt();
    runProgram("monitor_getkey", 0x1300);
    for (HostKey key : {HostKey::Down, HostKey::Up, HostKey::Right, HostKey::Left, HostKey::Delete,
                        HostKey::Insert, HostKey::Backspace})
        press(key);
    press(HostKey::Delete, true);
    press(HostKey::Insert, true);
    runUntil(testing::typeKey(host, now(), HostKey::LeftControl) + 10); // alone: no key
    host.pressKey(now(), HostKey::LeftControl, 60);
    press(HostKey::C); // CTRL+C
    const std::vector<uint8_t> expected = {0x11, 0x12, 0x13, 0x14, 0x60,
                                           0x61, 0x64, 0x15, 0x16, 0x03};
    EXPECT_EQ(storedKeys(m), expected);
}

} // namespace
} // namespace tavelin
