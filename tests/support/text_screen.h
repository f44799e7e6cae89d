#pragma once

#include "machine/machine.h"

#include <cstdint>
#include <string>

namespace tavelin::testing {

inline constexpr int TextColumns = 40;
inline constexpr int TextRows = 25;

// The character that a display code shows in the European character set: letters, digits,
// punctuation and lower case as themselves, the left and up arrows as '_' and '^', and '~' for
// every code that shows something else or nothing known.
char displayCodeChar(uint8_t code);

// A line of the MZ-700 text screen, trailing blanks dropped.
std::string textScreenLine(const Machine& m, int row);

// The whole text screen, 25 lines each ended by '\n', trailing blanks dropped.
std::string textScreen(const Machine& m);

} // namespace tavelin::testing
