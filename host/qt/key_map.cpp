#include "host/qt/key_map.h"

#include <Qt>
#include <array>

namespace tavelin {

namespace {

using K = HostKey;

// X key codes 0-127 (evdev code + 8) of a PC keyboard.
constexpr std::array<HostKey, 128> scanCodeTable() {
    std::array<HostKey, 128> t{};
    t[9] = K::Escape;
    const HostKey digits[] = {K::Digit1, K::Digit2, K::Digit3, K::Digit4, K::Digit5,
                              K::Digit6, K::Digit7, K::Digit8, K::Digit9, K::Digit0};
    for (int i = 0; i < 10; ++i) t[10 + i] = digits[i];
    t[20] = K::Minus;
    t[21] = K::Equals;
    t[22] = K::Backspace;
    t[23] = K::Tab;
    const HostKey top[] = {K::Q, K::W, K::E, K::R, K::T, K::Y, K::U, K::I, K::O, K::P};
    for (int i = 0; i < 10; ++i) t[24 + i] = top[i];
    t[34] = K::LeftBracket;
    t[35] = K::RightBracket;
    t[36] = K::Enter;
    t[37] = K::LeftControl;
    const HostKey home[] = {K::A, K::S, K::D, K::F, K::G, K::H, K::J, K::K, K::L};
    for (int i = 0; i < 9; ++i) t[38 + i] = home[i];
    t[47] = K::Semicolon;
    t[48] = K::Quote;
    t[49] = K::BackQuote;
    t[50] = K::LeftShift;
    t[51] = K::Backslash;
    const HostKey bottom[] = {K::Z, K::X, K::C, K::V, K::B, K::N, K::M};
    for (int i = 0; i < 7; ++i) t[52 + i] = bottom[i];
    t[59] = K::Comma;
    t[60] = K::Period;
    t[61] = K::Slash;
    t[62] = K::RightShift;
    t[65] = K::Space;
    const HostKey functions[] = {K::F1, K::F2, K::F3, K::F4, K::F5,
                                 K::F6, K::F7, K::F8, K::F9, K::F10};
    for (int i = 0; i < 10; ++i) t[67 + i] = functions[i];
    t[79] = K::Keypad7;
    t[80] = K::Keypad8;
    t[81] = K::Keypad9;
    t[83] = K::Keypad4;
    t[84] = K::Keypad5;
    t[85] = K::Keypad6;
    t[87] = K::Keypad1;
    t[88] = K::Keypad2;
    t[89] = K::Keypad3;
    t[90] = K::Keypad0;
    t[95] = K::F11;
    t[96] = K::F12;
    t[104] = K::Enter;
    t[105] = K::RightControl;
    t[110] = K::Home;
    t[111] = K::Up;
    t[112] = K::PageUp;
    t[113] = K::Left;
    t[114] = K::Right;
    t[115] = K::End;
    t[116] = K::Down;
    t[117] = K::PageDown;
    t[118] = K::Insert;
    t[119] = K::Delete;
    return t;
}

constexpr auto ScanCodes = scanCodeTable();

HostKey fromQtKey(int key, bool keypad) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<HostKey>(static_cast<int>(K::A) + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        int base = static_cast<int>(keypad ? K::Keypad0 : K::Digit0);
        return static_cast<HostKey>(base + (key - Qt::Key_0));
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return static_cast<HostKey>(static_cast<int>(K::F1) + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return K::Enter;
    case Qt::Key_Tab: return K::Tab;
    case Qt::Key_Space: return K::Space;
    case Qt::Key_Backspace: return K::Backspace;
    case Qt::Key_Escape: return K::Escape;
    case Qt::Key_Insert: return K::Insert;
    case Qt::Key_Delete: return K::Delete;
    case Qt::Key_Home: return K::Home;
    case Qt::Key_End: return K::End;
    case Qt::Key_PageUp: return K::PageUp;
    case Qt::Key_PageDown: return K::PageDown;
    case Qt::Key_Up: return K::Up;
    case Qt::Key_Down: return K::Down;
    case Qt::Key_Left: return K::Left;
    case Qt::Key_Right: return K::Right;
    case Qt::Key_Shift: return K::LeftShift;
    case Qt::Key_Control: return K::LeftControl;
    case Qt::Key_QuoteLeft: return K::BackQuote;
    case Qt::Key_Minus: return K::Minus;
    case Qt::Key_Equal: return K::Equals;
    case Qt::Key_BracketLeft: return K::LeftBracket;
    case Qt::Key_BracketRight: return K::RightBracket;
    case Qt::Key_Backslash: return K::Backslash;
    case Qt::Key_Semicolon: return K::Semicolon;
    case Qt::Key_Apostrophe: return K::Quote;
    case Qt::Key_Comma: return K::Comma;
    case Qt::Key_Period: return K::Period;
    case Qt::Key_Slash: return K::Slash;
    default: return K::None;
    }
}

} // namespace

HostKey hostKeyFromEvent(uint32_t nativeScanCode, int qtKey, bool keypad) {
    if (nativeScanCode != 0 && nativeScanCode < ScanCodes.size()) {
        HostKey key = ScanCodes[nativeScanCode];
        if (key != HostKey::None) return key;
    }
    return fromQtKey(qtKey, keypad);
}

} // namespace tavelin
