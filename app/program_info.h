#pragma once

namespace tavelin {

// The version of the emulator's programs.
const char* programVersion();

// Two words that every program answers before it starts the machine. The desktop program reads
// its own options by a plain substring search for "-s" and "-7", which neither word contains, so
// that search ignores them; they count only as whole arguments.
enum class InfoRequest { None, Help, Version };

// The first "--help" or "--version" among argv[1..].
InfoRequest findInfoRequest(int argc, const char* const* argv);

// What "Tavelin --help" prints.
const char* desktopHelpText();

} // namespace tavelin
