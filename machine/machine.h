#pragma once

#include "cpu/signals.h"
#include "cpu/z80_state.h"
#include "devices/disk_latches.h"
#include "devices/pio.h"
#include "devices/pit8253.h"
#include "devices/ppi8255.h"
#include "devices/printer.h"
#include "machine/memory.h"
#include "machine/scheduler.h"
#include "sound/sound_state.h"
#include "storage/floppy.h"
#include "storage/quick_disk.h"
#include "storage/ram_disk.h"
#include "video/video_state.h"

#include <memory>
#include <type_traits>

namespace tavelin {

// The machine's two modes. Bit 3 of port CE selects MZ-700 (set) or MZ-800 (clear).
enum class MachineModeValue : uint8_t { Mz800, Mz700 };

// The user's settings that the machine itself looks at. They come from the command line and
// the Setup dialog and last one run.
struct MachineSettings {
    bool mz700Mode = false;   // "MZ700 mode": the MZ-700 monitor ROM alone
    bool mz700Switch = false; // "MZ700 switch": mirrored CGRAM writes
    bool cmtPatch = true;     // "CMT patch": cassette traps in the monitor

    friend bool operator==(const MachineSettings&, const MachineSettings&) = default;
};

// The whole emulated machine, every device's record by value. A default Machine is the state
// at program start: cleared memory images with every page Ram on MainRam, cleared registers,
// the scheduler's start values, MZ-700 mode. A copy is a snapshot.
struct Machine {
    Z80State cpu{};
    Signals signals{};
    SchedulerState scheduler{};

    MemoryImages memory{};
    PageTable pages = PowerOnPages;
    MachineModeValue mode = MachineModeValue::Mz700;
    bool bankLock = false; // set by OUT E5, cleared by OUT E6 and every reset: OUT E0-E3 idle

    // The GDG, the MZ-700 text picture, the scroll and the presentation state.
    VideoState video{};

    PpiState ppi{};
    PitState pit{};
    PioState pio{};
    PrinterState printer{};
    // Bit 0 of the last byte written to E008: counter 0 of the 8253 drives the tone channel
    // (1) or the sound line is sampled (0).
    uint8_t toneGate = 0;
    DiskLatchState diskLatches{};
    FloppyState floppy{};
    RamDiskState ramDisk{};
    QuickDiskState quickDisk{};
    SoundState sound{};

    MachineSettings settings{};
};

static_assert(std::is_trivially_copyable_v<Machine>);

// Puts the machine back into its program-start state, in place: the record is too large for a
// temporary on the stack.
inline void machinePowerOn(Machine& m) {
    std::destroy_at(&m);
    std::construct_at(&m);
}

// The 4 KB window that page p shows.
inline uint8_t* pageWindow(Machine& m, int page) {
    return m.memory.bytes() + m.pages[page].window;
}

} // namespace tavelin
