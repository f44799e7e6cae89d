#include "bus/machine_reset.h"

#include "bus/memory_map.h"
#include "bus/page_table.h"
#include "bus/pio.h"
#include "bus/pit8253.h"
#include "bus/ports.h"
#include "bus/ppi8255.h"
#include "bus/printer.h"
#include "bus/rom_images.h"
#include "bus/system_devices.h"
#include "core/run_state.h"
#include "core/settings.h"

#include <cstring>

namespace tavelin {

namespace {

// In MZ-700 mode the upper ROM is not loaded; this byte at E800 tells the monitor so.
constexpr size_t Mz700MarkerOffset = 0x800;
constexpr uint8_t Mz700Marker = 0xB7;

} // namespace

void machineReset() {
    std::memset(Memory.TextVram, 0, sizeof Memory.TextVram);
    BankLock = false;
    ioOut(0xCE, 0, 8);
    ioOut(0xE4, 0, 0);
    loadRoms();
    if (Mz700Setting) Memory.UpperRom[Mz700MarkerOffset] = Mz700Marker;
    loadCgRom();

    ToneGate = 0;
    ppiResetLines();
    pitResetStates();
    printerResetAcknowledge();

    DiskLatches = DiskLatchState{};

    InterruptVector = 0;
    printerResetLatches();
    pioReset();
    ppiResetLatches();
    pitResetCounts();
}

} // namespace tavelin
