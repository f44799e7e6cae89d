#include "tests/support/text_screen.h"

#include <array>

namespace tavelin::testing {

namespace {

constexpr std::array<char, 256> DisplayChars = [] {
    std::array<char, 256> chars{};
    chars.fill('~');
    chars[0x00] = ' ';
    for (int i = 0; i < 26; ++i) {
        chars[0x01 + i] = static_cast<char>('A' + i);
        chars[0x81 + i] = static_cast<char>('a' + i);
    }
    for (int i = 0; i < 10; ++i) chars[0x20 + i] = static_cast<char>('0' + i);
    constexpr struct {
        uint8_t code;
        char c;
    } Punctuation[] = {
        {0x2A, '-'}, {0x2B, '='}, {0x2C, ';'}, {0x2D, '/'}, {0x2E, '.'},  {0x2F, ','},
        {0x40, '}'}, {0x45, '_'}, {0x49, '?'}, {0x4F, ':'}, {0x50, '^'},  {0x51, '<'},
        {0x52, '['}, {0x54, ']'}, {0x55, '@'}, {0x57, '>'}, {0x59, '\\'}, {0x61, '!'},
        {0x62, '"'}, {0x63, '#'}, {0x64, '$'}, {0x65, '%'}, {0x66, '&'},  {0x67, '\''},
        {0x68, '('}, {0x69, ')'}, {0x6A, '+'}, {0x6B, '*'}, {0xBC, '{'},
    };
    for (auto [code, c] : Punctuation) chars[code] = c;
    return chars;
}();

} // namespace

char displayCodeChar(uint8_t code) {
    return DisplayChars[code];
}

std::string textScreenLine(const Machine& m, int row) {
    std::string line;
    for (int column = 0; column < TextColumns; ++column)
        line += displayCodeChar(m.memory.TextVram[row * TextColumns + column]);
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

std::string textScreen(const Machine& m) {
    std::string screen;
    for (int row = 0; row < TextRows; ++row) screen += textScreenLine(m, row) + '\n';
    return screen;
}

} // namespace tavelin::testing
