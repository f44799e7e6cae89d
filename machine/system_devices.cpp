#include "machine/system_devices.h"

#include "devices/keyboard_matrix.h"
#include "devices/pit8253.h"
#include "devices/ppi8255.h"
#include "machine/machine_bus.h"

namespace tavelin {

namespace {

// Port C bits 7 and 6 as the machine drives them: bit 7 the vertical blanking, 1 in the last 4
// ticks of the 21-tick frame; bit 6 the cursor blink, 1 in the first 265 of every 663 ticks.
uint8_t portCTiming(const SchedulerState& s) {
    uint8_t timing = 0;
    if (s.tickDivider21 < 4) timing |= 0x80;
    if (s.tickDivider663 > 397) timing |= 0x40;
    return timing;
}

PpiWriteLines portCLines(const Machine& m) {
    return {m.toneGate != 0, m.settings.cmtPatch, m.scheduler.tStateClock + m.cpu.sliceTStates};
}

} // namespace

uint8_t sysDeviceRead(MachineBus bus, uint16_t address) {
    Machine& m = bus.m;
    switch (address) {
    case 0xE000: return 0xFF;
    case 0xE001: return keyMatrixRow(bus.links.host, m.ppi.portA & 0x0F);
    case 0xE002: return ppiPortCRead(m.ppi, portCTiming(m.scheduler));
    case 0xE003: return m.ppi.control;
    case 0xE004: return pitCounter0Read(m.pit);
    case 0xE005: return pitCounterRead(m.pit, 1);
    case 0xE006: return pitCounterRead(m.pit, 2);
    case 0xE007: return m.pit.control;
    case 0xE008: return static_cast<uint8_t>(0x7E | m.scheduler.toggle19Bit);
    default: return 0xFF;
    }
}

void sysDeviceWrite(MachineBus bus, uint16_t address, uint8_t value) {
    Machine& m = bus.m;
    switch (address) {
    case 0xE000: m.ppi.portA = value; break;
    case 0xE001: m.ppi.portB = value; break;
    case 0xE002: ppiPortCWrite(m.ppi, value, portCLines(m)); break;
    case 0xE003: ppiControlWrite(m.ppi, value, portCLines(m)); break;
    case 0xE004: pitCounter0Write(m.pit, value); break;
    case 0xE005: pitCounterWrite(m.pit, 1, value); break;
    case 0xE006: pitCounterWrite(m.pit, 2, value); break;
    case 0xE007: pitControlWord(m.pit, value); break;
    case 0xE008: m.toneGate = value & 1; break;
    default: break;
    }
}

} // namespace tavelin
