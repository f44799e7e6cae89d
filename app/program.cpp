#include "app/program.h"

#include "machine/scheduler.h"
#include "storage/floppy.h"
#include "storage/quick_disk.h"
#include "storage/ram_disk.h"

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

namespace {

// The disk images are read once, before the machine starts, and written back at exit when the
// machine changed them. A file that cannot be read gives a blank disk and one that cannot be
// written keeps its old contents; neither is reported.
void loadDiskImages(MachineBus bus) {
    rdLoadImage(bus.m.ramDisk, bus.links.imagePath(RamDiskImageFile));
    qdLoadImage(bus.m.quickDisk, bus.links.imagePath(QuickDiskImageFile));
    fdLoadImage(bus.m.floppy, bus.links.imagePath(FloppyImageFile));
}

void saveDiskImages(MachineBus bus) {
    rdSaveImage(bus.m.ramDisk, bus.links.imagePath(RamDiskImageFile));
    qdSaveImage(bus.m.quickDisk, bus.links.imagePath(QuickDiskImageFile));
    fdSaveImage(bus.m.floppy, bus.links.imagePath(FloppyImageFile));
}

} // namespace

void runMachine(Session& session) {
    MachineBus bus = session.bus();
    // Without an output the machine runs silent, as when no audio device can be opened.
    if (bus.links.audio)
        bus.links.audio->open(bus.m.sound.channels, OutputRateHz, OutputBlockCount);
    loadDiskImages(bus);
    schedulerStart(bus);
    // The loop executes one instruction, the NOP at address 0 of the cleared RAM, before the
    // reset maps the ROMs and the machine's own start-up code runs.
    requestReset(bus.m.signals);
    machineRun(bus, 0x0000, 0x10F0);
    saveDiskImages(bus);
    bus.links.printer.close();
    // The output's thread reads the channel table, which ends with the session.
    if (bus.links.audio) bus.links.audio->close();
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

int programEntry(HostServices& host, std::string_view commandLine, AudioOutput* audio) {
    std::error_code error;
    std::filesystem::path startupDirectory = std::filesystem::current_path(error);
    Session session(host, parseCommandLine(commandLine), startupDirectory, audio);
    return runSession(session);
}

} // namespace tavelin
