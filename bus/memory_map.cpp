/*
 * Decides which memory image each 4 KB page of the address space shows, by rewriting PageTable
 * entries when a bank-switching port or the mode bit is used. bankIn and bankOut choose a helper
 * by port number, and most helpers then choose pages by MachineMode, so the mode has to be set
 * before the bank switch that should follow it. Accesses to pages marked Mapped come back here
 * through mappedRead and mappedWrite, which pass E000-E008 to the system devices.
 */
#include "bus/memory_map.h"

#include "bus/display_mode.h"
#include "bus/memory_access.h"
#include "bus/system_devices.h"

namespace tavelin {

namespace {

constexpr uint16_t SysDeviceFirst = 0xE000;
constexpr uint16_t SysDeviceLast = 0xE008;

void ramPage(int page) {
    setPage(page, mainRamPage(page), PageKind::Ram);
}

bool mz700() {
    return MachineMode == MachineModeValue::Mz700;
}

void monitorRomAtZero() {
    setPage(0x0, Memory.MonitorRom, PageKind::ReadOnly);
}

// IN E0: the character generator ROM at 1000, and the video memory in the mode's place.
void inE0() {
    setPage(0x1, Memory.CgRom, PageKind::ReadOnly);
    if (mz700()) {
        setPage(0xC, Memory.CgRam, PageKind::Mapped);
        return;
    }
    setPage(0x8, mainRamPage(0x8), PageKind::Mapped);
    setPage(0x9, mainRamPage(0x9), PageKind::Mapped);
    // DisplayMode is sampled only at this moment: bit 2 set makes A000-BFFF video memory, clear
    // leaves it plain RAM.
    PageKind upperVram = (DisplayMode & 0x04) ? PageKind::Mapped : PageKind::Ram;
    setPage(0xA, mainRamPage(0xA), upperVram);
    setPage(0xB, mainRamPage(0xB), upperVram);
}

// IN E1: RAM back where IN E0 put video memory.
void inE1() {
    ramPage(0x1);
    if (mz700()) {
        ramPage(0xC);
        return;
    }
    for (int page = 0x8; page <= 0xB; ++page) ramPage(page);
}

void outE0() {
    ramPage(0x0);
    ramPage(0x1);
}

void outE1() {
    if (mz700()) ramPage(0xD);
    ramPage(0xE);
    ramPage(0xF);
}

void outE3() {
    if (mz700()) setPage(0xD, Memory.TextVram, PageKind::Mapped);
    // This page is Mapped although it shows ROM, because accesses to E000-E008 must reach the
    // devices. The page at F000 holds no devices, so ReadOnly is enough there.
    setPage(0xE, Memory.UpperRom, PageKind::Mapped);
    setPage(0xF, Memory.UpperRom + PageSize, PageKind::ReadOnly);
}

void outE4() {
    if (!mz700()) {
        monitorRomAtZero();
        inE0();
        ramPage(0xC);
        ramPage(0xD);
        setPage(0xE, Memory.UpperRom, PageKind::ReadOnly);
        setPage(0xF, Memory.UpperRom + PageSize, PageKind::ReadOnly);
        return;
    }
    // The lock holds back only the ROM pages; the inE1 call below still returns 1000-1FFF and
    // C000-CFFF to RAM.
    if (!BankLock) {
        monitorRomAtZero();
        outE3();
    }
    inE1();
}

} // namespace

void memoryMapPowerOn() {
    MachineMode = MachineModeValue::Mz700;
    BankLock = false;
    DisplayMode = 0;
}

void bankIn(uint8_t port) {
    if (port == 0xE0)
        inE0();
    else if (port == 0xE1)
        inE1();
}

void bankOut(uint8_t port) {
    switch (port) {
    case 0xE0:
        if (!BankLock) outE0();
        break;
    case 0xE1:
        if (!BankLock) outE1();
        break;
    case 0xE2:
        if (!BankLock) monitorRomAtZero();
        break;
    case 0xE3:
        if (!BankLock) outE3();
        break;
    case 0xE4: outE4(); break;
    case 0xE5: BankLock = true; break;
    case 0xE6: BankLock = false; break;
    default: break;
    }
}

void setMachineMode(uint8_t value) {
    MachineModeValue mode = (value & 0x08) ? MachineModeValue::Mz700 : MachineModeValue::Mz800;
    // Compared before MachineMode is overwritten below. Writing the same mode again, or going from
    // MZ-800 to MZ-700, leaves the page table as it is.
    if (MachineMode == MachineModeValue::Mz700 && mode == MachineModeValue::Mz800) {
        ramPage(0xD);
        ramPage(0xE);
        ramPage(0xF);
    }
    MachineMode = mode;
}

// Until the GDG takes 8000-BFFF, those Mapped pages act on their windows like the text pages.
uint8_t mappedRead(uint16_t address) {
    // Reads from E009 to EFFF fall through to the window, so the upper ROM stays readable behind
    // the devices.
    if (address >= SysDeviceFirst && address <= SysDeviceLast) return sysDeviceRead(address);
    return PageTable[address >> 12].window[address & 0xFFF];
}

void mappedWrite(uint16_t address, uint8_t value) {
    // Only addresses up to DFFF may store into a window. The window at E000 is the upper ROM
    // image, so writes to E009-EFFF are dropped.
    if (address <= 0xDFFF) {
        PageTable[address >> 12].window[address & 0xFFF] = value;
        return;
    }
    if (address <= SysDeviceLast) sysDeviceWrite(address, value);
}

} // namespace tavelin
