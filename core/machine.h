#pragma once

#include <filesystem>
#include <string_view>

namespace tavelin {

class HostServices;

// The working directory at program start; every image file is found under it.
inline std::filesystem::path StartupDirectory;

// Exit codes of the desktop program.
inline constexpr int ExitNormal = 0;
inline constexpr int ExitNoWindow = 2;

// Puts every machine record into its program-start state: cleared memory images with all pages
// Ram on MainRam, a zeroed register file, Running, the scheduler's start values, MZ-700 mode
// and every system device cleared, no printer file open.
void machinePowerOn();

// Start-up, the processor loop until a quit, and shutdown.
void runMachine();

// The desktop program: records the start-up directory, reads the command line, opens the main
// window, runs the machine and closes the window. Returns the process exit code.
int programEntry(HostServices& host, std::string_view commandLine);

} // namespace tavelin
