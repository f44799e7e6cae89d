#pragma once

#include <string>
#include <string_view>

namespace tavelin {

struct CommandLineOptions {
    int refreshRate;
    bool mz700Mode;
};

// Reads the desktop program's two options from the whole command line text. Each option is
// found by a plain substring search, so it may stand anywhere, even glued to other text:
//   "-s" followed by a decimal number (leading blanks and a sign allowed, no digits reads 0)
//        sets the repaint rate, clamped to 2..50;
//   "-7" switches the MZ-700 mode on.
// Any other text is ignored.
CommandLineOptions parseCommandLine(std::string_view text);

// Joins argv[1..] with single blanks into the one text that parseCommandLine reads.
std::string joinArguments(int argc, const char* const* argv);

} // namespace tavelin
