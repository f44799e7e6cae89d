#include "machine/machine_reset.h"

#include "devices/pio.h"
#include "devices/pit8253.h"
#include "devices/ppi8255.h"
#include "devices/printer.h"
#include "machine/machine_bus.h"
#include "machine/ports.h"
#include "machine/rom_images.h"
#include "machine/video_wiring.h"
#include "sound/sound_state.h"
#include "storage/cassette.h"
#include "storage/floppy.h"
#include "storage/quick_disk.h"
#include "video/palette.h"
#include "video/presentation.h"
#include "video/scroll.h"

#include <cstring>

namespace tavelin {

namespace {

// In MZ-700 mode the upper ROM is not loaded; this byte at E800 tells the monitor so.
constexpr size_t Mz700MarkerOffset = 0x800;
constexpr uint8_t Mz700Marker = 0xB7;

} // namespace

void machineReset(MachineBus bus) {
    Machine& m = bus.m;
    soundReset(m.sound);
    std::memset(m.memory.TextVram, 0, sizeof m.memory.TextVram);
    m.bankLock = false;
    ioOut(bus, 0xCE, 0, 8);
    ioOut(bus, 0xE4, 0, 0);
    loadRoms(bus);
    if (m.settings.mz700Mode) m.memory.UpperRom[Mz700MarkerOffset] = Mz700Marker;
    cmtPatchRom(m.memory.MonitorRom, m.settings.cmtPatch);
    loadCgRom(bus);
    scrollReset(m.video, bus.links.host);
    videoRebuildPalette(m.video, videoContext(bus));
    videoRedrawAll(m.video, videoContext(bus));

    m.toneGate = 0;
    ppiResetLines(m.ppi);
    pitResetStates(m.pit);
    printerResetAcknowledge(m.printer);

    m.diskLatches = DiskLatchState{};
    qdReset(m.quickDisk);
    fdcReset(m.floppy);

    clearInterruptRequests(m.signals);
    m.signals.vector = 0;
    printerResetLatches(m.printer);
    m.pio = PioState{};
    ppiResetLatches(m.ppi);
    pitResetCounts(m.pit);
}

} // namespace tavelin
