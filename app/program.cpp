#include "app/program.h"

#include "machine/scheduler.h"

#include <cstdio>
#include <system_error>

namespace tavelin {

Session::Session(HostServices& host, const CommandLineOptions& options,
                 const std::filesystem::path& startupDirectory)
    : machine(std::make_unique<Machine>()), events(*machine, host),
      links(host, events, startupDirectory / ImageFolderName), refreshRate(options.refreshRate) {
    machine->settings.mz700Mode = options.mz700Mode;
}

void runMachine(Session& session) {
    MachineBus bus = session.bus();
    schedulerStart(bus);
    // The loop executes one instruction, the NOP at address 0 of the cleared RAM, before the
    // reset maps the ROMs and the machine's own start-up code runs.
    requestReset(bus.m.signals);
    machineRun(bus, 0x0000, 0x10F0);
    bus.links.printer.close();
}

int runSession(Session& session) {
    HostServices& host = session.links.host;
    if (!createMainWindow(host, session.refreshRate)) {
        std::fprintf(stderr, "Tavelin: cannot open the main window: no display is available\n");
        return ExitNoWindow;
    }
    runMachine(session);
    destroyMainWindow(host);
    return ExitNormal;
}

int programEntry(HostServices& host, std::string_view commandLine) {
    std::error_code error;
    std::filesystem::path startupDirectory = std::filesystem::current_path(error);
    Session session(host, parseCommandLine(commandLine), startupDirectory);
    return runSession(session);
}

} // namespace tavelin
