#pragma once

#include <cstdint>
#include <string>

namespace tavelin {

// The character of each MZ-700 display code in the European character set, as plain ASCII:
// codes without one (graphic symbols, arrows, the Japanese characters) give '.'.
char displayCodeCharacter(uint8_t code);

// The MZ-700 text screen as text: 25 lines of 40 characters, each ended by a newline, with its
// trailing blanks dropped. A cell in the second character set (attribute bit 7) gives '.', since
// its patterns are not those of the display codes.
std::string textScreenDump(const uint8_t* textVram);

} // namespace tavelin
