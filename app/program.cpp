#include "app/program.h"

#include "app/disk_images.h"
#include "machine/scheduler.h"

#include <cstdio>
#include <system_error>
#include <utility>

namespace tavelin {

Session::Session(HostServices& host, const CommandLineOptions& options,
                 const std::filesystem::path& startupDirectory, AudioOutput* audio)
    : Session(host, options, ImageFolder{startupDirectory / ImageFolderName}, audio) {}

Session::Session(HostServices& host, const CommandLineOptions& options, ImageFolder imageFolder,
                 AudioOutput* audio)
    : machine(std::make_unique<Machine>()), events(*machine, host),
      links(host, events, std::move(imageFolder.path)), refreshRate(options.refreshRate) {
    machine->settings.mz700Mode = options.mz700Mode;
    links.audio = audio;
    events.attachTape(links.tape);
}

bool runMachine(Session& session) {
    MachineBus bus = session.bus();
    // Without an output the machine runs silent, as when no audio device can be opened.
    if (bus.links.audio)
        bus.links.audio->open(bus.m.sound.channels, OutputRateHz, OutputBlockCount);
    DiskImages images = loadDiskImages(bus);
    schedulerStart(bus);
    // The loop executes one instruction, the NOP at address 0 of the cleared RAM, before the
    // reset maps the ROMs and the machine's own start-up code runs.
    requestReset(bus.m.signals);
    machineRun(bus, 0x0000, 0x10F0);
    cmtEndRecording(bus.links.tape);
    std::vector<std::string> unwritten = saveDiskImages(bus, images);
    bus.links.printer.close();
    // The output's thread reads the channel table, which ends with the session.
    if (bus.links.audio) bus.links.audio->close();
    return unwritten.empty() && bus.links.tape.unsavedTapes.empty();
}

int runSession(Session& session) {
    HostServices& host = session.links.host;
    if (!createMainWindow(host, session.refreshRate)) {
        std::fprintf(stderr, "Tavelin: cannot open the main window: no display is available\n");
        return ExitNoWindow;
    }
    bool written = runMachine(session);
    destroyMainWindow(host);
    return written ? ExitNormal : ExitUnwritten;
}

int programEntry(HostServices& host, std::string_view commandLine, AudioOutput* audio) {
    std::error_code error;
    std::filesystem::path startupDirectory = std::filesystem::current_path(error);
    Session session(host, parseCommandLine(commandLine), startupDirectory, audio);
    return runSession(session);
}

} // namespace tavelin
