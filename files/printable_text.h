#pragma once

#include <string>
#include <string_view>

namespace tavelin {

// Text from outside, such as a tape's name or a file name, made safe to show on a terminal:
// every byte outside printable ASCII (0x20-0x7E) is written as \xNN, so that no control byte,
// escape sequence or C1 code in it can move the cursor, clear the screen or set the window's
// title.
std::string printableText(std::string_view text);

} // namespace tavelin
