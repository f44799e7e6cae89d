#pragma once

#include "app/command_line.h"
#include "app/main_window.h"
#include "machine/machine.h"
#include "machine/machine_bus.h"
#include "machine/machine_links.h"
#include "sound/audio_output.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace tavelin {

class HostServices;

// Exit codes of the desktop program.
inline constexpr int ExitNormal = 0;
// A disk image could not be written back or a tape save did not complete.
inline constexpr int ExitUnwritten = 1;
inline constexpr int ExitNoWindow = 2;

// One run of the desktop program: the machine at power-on with the command line's settings,
// the main window's events, and the links to the host, to the image folder "rom" under the
// start-up directory and to the sound output, if there is one.
struct Session {
    Session(HostServices& host, const CommandLineOptions& options,
            const std::filesystem::path& startupDirectory, AudioOutput* audio = nullptr);
    // The same with another image folder in place of "rom" under the start-up directory.
    struct ImageFolder {
        std::filesystem::path path;
    };
    Session(HostServices& host, const CommandLineOptions& options, ImageFolder imageFolder,
            AudioOutput* audio = nullptr);

    std::unique_ptr<Machine> machine; // on the heap: the record holds every memory image
    MainWindowEvents events;
    MachineLinks links;
    int refreshRate;

    MachineBus bus() { return {*machine, links}; }
};

// Start-up, the processor loop until a quit, and shutdown. False when a changed disk image could
// not be written back or a tape save did not complete; the user has been told.
bool runMachine(Session& session);

// The desktop program with the session: opens the main window, runs the machine and closes the
// window. Returns the process exit code.
int runSession(Session& session);

// The desktop program: records the start-up directory, reads the command line and runs a
// session, with its sound on audio if given.
int programEntry(HostServices& host, std::string_view commandLine, AudioOutput* audio = nullptr);

} // namespace tavelin
