#include "machine/ports.h"

#include "devices/keyboard_matrix.h"
#include "devices/pio.h"
#include "devices/printer.h"
#include "machine/machine_bus.h"
#include "machine/memory_map.h"
#include "machine/system_devices.h"
#include "machine/video_wiring.h"
#include "sound/psg.h"
#include "storage/floppy.h"
#include "storage/quick_disk.h"
#include "storage/ram_disk.h"
#include "video/gdg.h"
#include "video/scroll.h"

namespace tavelin {

namespace {

constexpr uint16_t SysDeviceBase = 0xE000;
constexpr uint8_t JoystickDisable = 0x10; // 8255 port A bit 4

// IN CE: the display status byte, built at the moment of the read. Bits 5 (horizontal sync)
// and 7 (horizontal blanking) read 0 for the first 30 and 50 T-states of the display line; bits
// 4 (vertical sync) and 6 (vertical blanking) read 0 in the frame's sync and blanking lines. Bit
// 0 is the tempo signal. Bit 2 is bit 7 of scroll register 7.
uint8_t displayStatus(const Machine& m) {
    const SchedulerState& s = m.scheduler;
    uint64_t now = schedulerNow(s, m.cpu.sliceTStates);
    uint64_t lineStart = s.line == 0 ? 0 : lineEnd(s.line - 1);
    uint64_t inLine = now - lineStart;
    uint32_t frameLine = s.frameLine;
    uint8_t status = tempoBit(now);
    if (inLine >= 50) status |= 0x80;
    if (frameLine < DisplayedLines) status |= 0x40;
    if (inLine >= 30) status |= 0x20;
    if (frameLine - VsyncFirstLine >= VsyncLines) status |= 0x10;
    if (m.video.scroll.registers[ScrollStatusRegister] & 0x80) status |= 0x04;
    return status;
}

uint8_t readData(MachineBus bus, uint8_t port) {
    Machine& m = bus.m;
    switch (port) {
    case 0xB0:
    case 0xB1:
    case 0xB2:
    case 0xB3:
    case 0xFC:
    case 0xFD:
    case 0xFF: return 0x00;
    case 0xCE: return displayStatus(m);
    case 0xD0:
    case 0xD1:
    case 0xD2:
    case 0xD3:
    case 0xD4:
    case 0xD5:
    case 0xD6:
    case 0xD7: return sysDeviceRead(bus, static_cast<uint16_t>(SysDeviceBase + (port - 0xD0)));
    // The floppy controller's data bus is inverting.
    case 0xD8: return static_cast<uint8_t>(~fdcStatus(m.floppy));
    case 0xD9: return static_cast<uint8_t>(~fdcTrack(m.floppy));
    case 0xDA: return static_cast<uint8_t>(~fdcSector(m.floppy));
    case 0xDB: return static_cast<uint8_t>(~fdcReadData(m.floppy, m.diskLatches));
    case 0xDC: return m.diskLatches.drive;
    case 0xDD: return static_cast<uint8_t>(~m.diskLatches.side);
    case 0xE0:
    case 0xE1: bankIn(m, port); return 0x00;
    case 0xEA: return rdReadA(m.ramDisk);
    case 0xF0: return (m.ppi.portA & JoystickDisable) ? 0xFF : joystickRead(bus.links.host);
    case 0xF4:
    case 0xF5:
    case 0xF6:
    case 0xF7: return qdIn(m.quickDisk, port);
    case 0xF8: return rdResetAddressB(m.ramDisk);
    case 0xF9: return rdReadB(m.ramDisk);
    case 0xFE: return printerStatus(m.printer);
    default: return 0xFF;
    }
}

} // namespace

uint16_t ioIn(MachineBus bus, uint8_t port, uint8_t) {
    return static_cast<uint16_t>(IoWaitStates << 8 | readData(bus, port));
}

uint8_t ioOut(MachineBus bus, uint8_t port, uint8_t high, uint8_t value) {
    Machine& m = bus.m;
    switch (port) {
    case 0xCC: gdgSetWriteFormat(m.video.gdg, value); break;
    case 0xCD: gdgSetReadFormat(m.video.gdg, value); break;
    case 0xCE:
        setMachineMode(m, value);
        gdgSetDisplayMode(m.video, value, videoContext(bus));
        break;
    case 0xCF: scrollWrite(m.video, high, value, bus.links.host); break;
    case 0xD0:
    case 0xD1:
    case 0xD2:
    case 0xD3:
    case 0xD4:
    case 0xD5:
    case 0xD6:
    case 0xD7:
        sysDeviceWrite(bus, static_cast<uint16_t>(SysDeviceBase + (port - 0xD0)), value);
        break;
    case 0xD8: fdcCommand(m.floppy, static_cast<uint8_t>(~value)); break;
    case 0xD9: fdcSetTrack(m.floppy, static_cast<uint8_t>(~value)); break;
    case 0xDA: fdcSetSector(m.floppy, static_cast<uint8_t>(~value)); break;
    case 0xDB: fdcWriteData(m.floppy, m.diskLatches, static_cast<uint8_t>(~value)); break;
    case 0xDC: m.diskLatches.drive = value; break;
    case 0xDD: m.diskLatches.side = static_cast<uint8_t>(~value); break;
    case 0xE0:
    case 0xE1:
    case 0xE2:
    case 0xE3:
    case 0xE4:
    case 0xE5:
    case 0xE6: bankOut(m, port); break;
    case 0xE9: rdSelectBank(m.ramDisk, value); break;
    case 0xEA: rdWriteA(m.ramDisk, value); break;
    case 0xEB: rdSetAddressA(m.ramDisk, high, value); break;
    case 0xF4:
    case 0xF5:
    case 0xF6:
    case 0xF7: qdOut(m.quickDisk, port, value); break;
    case 0xFA: rdWriteB(m.ramDisk, value); break;
    case 0xF2: psgWrite(m.sound.psg, m.sound.channels, value); break;
    case 0xF0: gdgSetPalette(m.video, value, videoContext(bus)); break;
    case 0xFC: pioControl(m.pio, PioChannel::A, value); break;
    case 0xFD: pioControl(m.pio, PioChannel::B, value); break;
    case 0xFE: printerControl(m.printer, bus.links.printer, value); break;
    case 0xFF: printerData(m.printer, value); break;
    default: break;
    }
    return IoWaitStates;
}

} // namespace tavelin
