#include "machine/memory_map.h"

#include "machine/machine.h"
#include "machine/machine_bus.h"
#include "machine/system_devices.h"
#include "machine/video_wiring.h"
#include "video/gdg.h"
#include "video/text_screen.h"

namespace tavelin {

namespace {

constexpr uint16_t SysDeviceFirst = 0xE000;
constexpr uint16_t SysDeviceLast = 0xE008;

// The offsets of a Mapped page whose reads go to a device: the GDG's video memory takes its
// pages whole, the system devices E000-E008 of page E; the MZ-700 text screen and character
// patterns read their windows.
uint32_t mappedReadDevices(int page) {
    if (page >= (VramFirst >> 12) && page <= (VramLast >> 12)) return PageSize;
    if (page == (SysDeviceFirst >> 12)) return SysDeviceLast - SysDeviceFirst + 1;
    return 0;
}

void setPage(Machine& m, int page, uint32_t window, PageKind kind) {
    m.pages.set(page, {window, kind}, mappedReadDevices(page));
}

void ramPage(Machine& m, int page) {
    setPage(m, page, mainRamPage(page), PageKind::Ram);
}

bool mz700(const Machine& m) {
    return m.mode == MachineModeValue::Mz700;
}

void monitorRomAtZero(Machine& m) {
    setPage(m, 0x0, MonitorRomOffset, PageKind::ReadOnly);
}

// IN E0: the character generator ROM at 1000, and the video memory in the mode's place.
void inE0(Machine& m) {
    setPage(m, 0x1, CgRomOffset, PageKind::ReadOnly);
    if (mz700(m)) {
        setPage(m, 0xC, CgRamOffset, PageKind::Mapped);
        return;
    }
    setPage(m, 0x8, mainRamPage(0x8), PageKind::Mapped);
    setPage(m, 0x9, mainRamPage(0x9), PageKind::Mapped);
    PageKind upperVram = (m.video.gdg.displayMode & 0x04) ? PageKind::Mapped : PageKind::Ram;
    setPage(m, 0xA, mainRamPage(0xA), upperVram);
    setPage(m, 0xB, mainRamPage(0xB), upperVram);
}

// IN E1: RAM back where IN E0 put video memory.
void inE1(Machine& m) {
    ramPage(m, 0x1);
    if (mz700(m)) {
        ramPage(m, 0xC);
        return;
    }
    for (int page = 0x8; page <= 0xB; ++page) ramPage(m, page);
}

void outE0(Machine& m) {
    ramPage(m, 0x0);
    ramPage(m, 0x1);
}

void outE1(Machine& m) {
    if (mz700(m)) ramPage(m, 0xD);
    ramPage(m, 0xE);
    ramPage(m, 0xF);
}

void outE3(Machine& m) {
    if (mz700(m)) setPage(m, 0xD, TextVramOffset, PageKind::Mapped);
    setPage(m, 0xE, UpperRomOffset, PageKind::Mapped);
    setPage(m, 0xF, UpperRomOffset + PageSize, PageKind::ReadOnly);
}

void outE4(Machine& m) {
    if (!mz700(m)) {
        monitorRomAtZero(m);
        inE0(m);
        ramPage(m, 0xC);
        ramPage(m, 0xD);
        setPage(m, 0xE, UpperRomOffset, PageKind::ReadOnly);
        setPage(m, 0xF, UpperRomOffset + PageSize, PageKind::ReadOnly);
        return;
    }
    if (!m.bankLock) {
        monitorRomAtZero(m);
        outE3(m);
    }
    inE1(m);
}

} // namespace

void bankIn(Machine& m, uint8_t port) {
    if (port == 0xE0)
        inE0(m);
    else if (port == 0xE1)
        inE1(m);
}

void bankOut(Machine& m, uint8_t port) {
    switch (port) {
    case 0xE0:
        if (!m.bankLock) outE0(m);
        break;
    case 0xE1:
        if (!m.bankLock) outE1(m);
        break;
    case 0xE2:
        if (!m.bankLock) monitorRomAtZero(m);
        break;
    case 0xE3:
        if (!m.bankLock) outE3(m);
        break;
    case 0xE4: outE4(m); break;
    case 0xE5: m.bankLock = true; break;
    case 0xE6: m.bankLock = false; break;
    default: break;
    }
}

void setMachineMode(Machine& m, uint8_t value) {
    MachineModeValue mode = (value & 0x08) ? MachineModeValue::Mz700 : MachineModeValue::Mz800;
    if (m.mode == MachineModeValue::Mz700 && mode == MachineModeValue::Mz800) {
        ramPage(m, 0xD);
        ramPage(m, 0xE);
        ramPage(m, 0xF);
    }
    m.mode = mode;
}

// 8000-BFFF is the GDG's whatever the page's window (MachineBus::write sends writes there to the
// GDG itself); the MZ-700 text screen and character patterns are their windows, and a changed
// byte there is drawn (or mirrored) at once.
uint8_t mappedRead(MachineBus bus, uint16_t address) {
    if (address >= VramFirst && address <= VramLast) return gdgRead(bus.m.video, address);
    if (address >= SysDeviceFirst && address <= SysDeviceLast) return sysDeviceRead(bus, address);
    return pageWindow(bus.m, address >> 12)[address & 0xFFF];
}

void mappedWrite(MachineBus bus, uint16_t address, uint8_t value) {
    Machine& m = bus.m;
    if (address <= 0xDFFF) {
        uint8_t& stored = pageWindow(m, address >> 12)[address & 0xFFF];
        if (stored == value) return;
        stored = value;
        videoTextWrite(m.video, videoContext(bus), address, m.settings.mz700Switch);
        return;
    }
    if (address <= SysDeviceLast) sysDeviceWrite(bus, address, value);
}

} // namespace tavelin
