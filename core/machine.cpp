/*
 * Starts the program, runs the emulated machine until a quit and shuts it down. programEntry
 * prepares the host, the settings and the window, then runMachine sets the power-on state, starts
 * the scheduler and enters the processor loop. The power-on state maps no ROM; that is left to the
 * reset requested just before the loop.
 */
#include "core/machine.h"

#include "bus/memory_map.h"
#include "bus/page_table.h"
#include "bus/pio.h"
#include "bus/pit8253.h"
#include "bus/ports.h"
#include "bus/ppi8255.h"
#include "bus/printer.h"
#include "bus/scheduler.h"
#include "bus/system_devices.h"
#include "core/command_line.h"
#include "core/main_window.h"
#include "core/run_state.h"
#include "core/settings.h"
#include "cpu/cpu_run.h"
#include "cpu/z80_state.h"
#include "host/host_services.h"

#include <cstdio>
#include <system_error>

namespace tavelin {

void machinePowerOn() {
    memoryPowerOn();
    z80Clear();
    InterruptHold = false;
    RunState = RunStateValue::Running;
    InterruptVector = 0;
    schedulerPowerOn();
    memoryMapPowerOn();
    ppiPowerOn();
    pitPowerOn();
    pioReset();
    ToneGate = 0;
    DiskLatches = DiskLatchState{};
    printerPowerOn();
}

void runMachine() {
    machinePowerOn();
    schedulerStart();
    // The loop executes one instruction, the NOP at address 0 of the cleared RAM, before the
    // reset maps the ROMs and the machine's own start-up code runs.
    RunState = RunStateValue::ResetRequested;
    cpuRun(0x0000, 0x10F0);
    // Resets keep the printer file open, so it is closed here, once the loop has ended.
    printerClose();
}

int programEntry(HostServices& host, std::string_view commandLine) {
    std::error_code error;
    // The error_code form returns an empty path on failure instead of throwing.
    StartupDirectory = std::filesystem::current_path(error);
    // Host must be set before createMainWindow, which calls through it.
    Host = &host;
    CommandLineOptions options = parseCommandLine(commandLine);
    RefreshRate = options.refreshRate;
    Mz700Setting = options.mz700Mode;
    if (!createMainWindow()) {
        std::fprintf(stderr, "Tavelin: cannot open the main window: no display is available\n");
        return ExitNoWindow;
    }
    runMachine();
    destroyMainWindow();
    return ExitNormal;
}

} // namespace tavelin
