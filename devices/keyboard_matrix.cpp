#include "devices/keyboard_matrix.h"

#include <cstddef>

namespace tavelin {

namespace {

using K = HostKey;

struct MatrixKey {
    uint8_t row;
    uint8_t bit;
    HostKey key;
};

// Every host key of the matrix; two keys may share a bit. Unlisted bits always read 1.
// clang-format off
constexpr MatrixKey Matrix[] = {
    {0, 7, K::PageDown}, {0, 6, K::PageUp}, {0, 6, K::BackQuote}, {0, 5, K::F7}, {0, 4, K::Tab},
    {0, 2, K::Semicolon}, {0, 1, K::Quote}, {0, 0, K::Enter},
    {1, 7, K::Y}, {1, 6, K::Z}, {1, 5, K::LeftBracket}, {1, 4, K::RightBracket}, {1, 3, K::F8},
    {2, 7, K::Q}, {2, 6, K::R}, {2, 5, K::S}, {2, 4, K::T}, {2, 3, K::U}, {2, 2, K::V},
    {2, 1, K::W}, {2, 0, K::X},
    {3, 7, K::I}, {3, 6, K::J}, {3, 5, K::K}, {3, 4, K::L}, {3, 3, K::M}, {3, 2, K::N},
    {3, 1, K::O}, {3, 0, K::P},
    {4, 7, K::A}, {4, 6, K::B}, {4, 5, K::C}, {4, 4, K::D}, {4, 3, K::E}, {4, 2, K::F},
    {4, 1, K::G}, {4, 0, K::H},
    {5, 7, K::Digit1}, {5, 6, K::Digit2}, {5, 5, K::Digit3}, {5, 4, K::Digit4},
    {5, 3, K::Digit5}, {5, 2, K::Digit6}, {5, 1, K::Digit7}, {5, 0, K::Digit8},
    {6, 7, K::F6}, {6, 6, K::Equals}, {6, 5, K::Minus}, {6, 4, K::Space}, {6, 3, K::Digit0},
    {6, 2, K::Digit9}, {6, 1, K::Comma}, {6, 0, K::Period},
    {7, 7, K::Insert}, {7, 6, K::Delete}, {7, 5, K::Up}, {7, 4, K::Down}, {7, 3, K::Right},
    {7, 2, K::Left}, {7, 1, K::F9}, {7, 0, K::Slash},
    {8, 7, K::Backspace}, {8, 6, K::LeftControl}, {8, 6, K::RightControl},
    {8, 0, K::LeftShift}, {8, 0, K::RightShift},
    {9, 7, K::F1}, {9, 6, K::F2}, {9, 5, K::F3}, {9, 4, K::F4}, {9, 3, K::F5},
};

// The joystick is row 0 of its own table.
constexpr MatrixKey Joystick[] = {
    {0, 0, K::Keypad2}, {0, 1, K::Keypad8}, {0, 2, K::Keypad6}, {0, 3, K::Keypad4},
    {0, 4, K::Keypad0},
};
// clang-format on

// Every key of the row is queried, also when its bit is already clear, so that each key's
// pressed-since-the-last-query latch is consumed by this scan.
template <size_t N> uint8_t scan(HostServices& host, const MatrixKey (&keys)[N], int row) {
    uint8_t value = 0xFF;
    for (const MatrixKey& key : keys)
        if (key.row == row && host.keyDown(key.key))
            value = static_cast<uint8_t>(value & ~(1 << key.bit));
    return value;
}

} // namespace

uint8_t keyMatrixRow(HostServices& host, int row) {
    if (!host.hasFocus()) return 0xFF;
    if (row >= KeyMatrixRows) return 0xFF;
    return scan(host, Matrix, row);
}

uint8_t joystickRead(HostServices& host) {
    if (!host.hasFocus()) return 0xFF;
    return scan(host, Joystick, 0);
}

} // namespace tavelin
