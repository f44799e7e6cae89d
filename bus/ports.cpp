/*
 * Connects the processor's IN and OUT instructions to the devices, selecting by the low port byte.
 * Ports D0-D7 are a second way to the registers at E000-E007, and E0-E6 go to the memory map.
 * Reads can have effects: IN E0 and IN E1 switch banks, and IN FE clears the printer's acknowledge
 * flag.
 */
#include "bus/ports.h"

#include "bus/display_mode.h"
#include "bus/keyboard_matrix.h"
#include "bus/memory_map.h"
#include "bus/pio.h"
#include "bus/ppi8255.h"
#include "bus/printer.h"
#include "bus/scheduler.h"
#include "bus/system_devices.h"

namespace tavelin {

namespace {

constexpr uint16_t SysDeviceBase = 0xE000;
constexpr uint8_t JoystickDisable = 0x10; // 8255 port A bit 4

// IN CE: the display status byte, built from the position in the scan line and the tick
// dividers at the moment of the read.
uint8_t displayStatus() {
    // With SliceTStates 40, TickDivider21 4 and Toggle19Bit 0, only the tests against 30 and 3
    // pass, and the status is 0x30.
    uint8_t status = Toggle19Bit & 1;
    if (SliceTStates >= 50) status |= 0x80;
    if (TickDivider21 >= 5) status |= 0x40;
    if (SliceTStates >= 30) status |= 0x20;
    if (TickDivider21 >= 3) status |= 0x10;
    return status;
}

uint8_t readData(uint8_t port) {
    switch (port) {
    case 0xB0:
    case 0xB1:
    case 0xB2:
    case 0xB3:
    case 0xFC:
    case 0xFD:
    case 0xFF: return 0x00;
    case 0xCE: return displayStatus();
    case 0xD0:
    case 0xD1:
    case 0xD2:
    case 0xD3:
    case 0xD4:
    case 0xD5:
    case 0xD6:
    // Port D5 becomes address E005. The range ends at E007, so the register at E008 is reached by
    // memory access only.
    case 0xD7: return sysDeviceRead(static_cast<uint16_t>(SysDeviceBase + (port - 0xD0)));
    case 0xDC: return DiskLatches.drive;
    // Writing 0x01 stores 0xFE, and this complement gives 0x01 back. After a reset the latch holds
    // 0, so the port reads 0xFF.
    case 0xDD: return static_cast<uint8_t>(~DiskLatches.side);
    case 0xE0:
    case 0xE1: bankIn(port); return 0x00;
    case 0xF0: return (Ppi.portA & JoystickDisable) ? 0xFF : joystickRead();
    case 0xFE: return printerStatus();
    default: return 0xFF;
    }
}

} // namespace

uint16_t ioIn(uint8_t port, uint8_t) {
    // With 13 wait states, a data byte of 0x40 returns as 0x0D40.
    return static_cast<uint16_t>(IoWaitStates << 8 | readData(port));
}

uint8_t ioOut(uint8_t port, uint8_t, uint8_t value) {
    switch (port) {
    case 0xCE:
        setMachineMode(value);
        // Only stored here; A000-BFFF keep their page kind until the next IN E0 or OUT E4 in
        // MZ-800 mode.
        DisplayMode = value & 7;
        break;
    case 0xD0:
    case 0xD1:
    case 0xD2:
    case 0xD3:
    case 0xD4:
    case 0xD5:
    case 0xD6:
    case 0xD7: sysDeviceWrite(static_cast<uint16_t>(SysDeviceBase + (port - 0xD0)), value); break;
    case 0xDC: DiskLatches.drive = value; break;
    case 0xDD: DiskLatches.side = static_cast<uint8_t>(~value); break;
    case 0xE0:
    case 0xE1:
    case 0xE2:
    case 0xE3:
    case 0xE4:
    case 0xE5:
    case 0xE6: bankOut(port); break;
    case 0xFC: pioControl(PioChannel::A, value); break;
    case 0xFD: pioControl(PioChannel::B, value); break;
    case 0xFE: printerControl(value); break;
    case 0xFF: printerData(value); break;
    default: break;
    }
    return IoWaitStates;
}

} // namespace tavelin
