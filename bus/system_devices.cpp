/*
 * Decodes the device addresses E000-E008 into accesses to the 8255, the 8253 and the tone gate,
 * for both Mapped pages and ports D0-D7. Addresses outside that range read 0xFF and ignore writes.
 */
#include "bus/system_devices.h"

#include "bus/keyboard_matrix.h"
#include "bus/pit8253.h"
#include "bus/ppi8255.h"
#include "bus/scheduler.h"

namespace tavelin {

uint8_t sysDeviceRead(uint16_t address) {
    switch (address) {
    case 0xE000: return 0xFF;
    // The row comes from the last write to port A, so a program selects it at E000 before reading
    // here.
    case 0xE001: return keyMatrixRow(Ppi.portA & 0x0F);
    case 0xE002: return ppiPortCRead();
    case 0xE003: return Ppi.control;
    case 0xE004: return pitCounter0Read();
    case 0xE005: return pitCounterRead(1);
    case 0xE006: return pitCounterRead(2);
    case 0xE007: return Pit.control;
    // Reads 0x7E or 0x7F as Toggle19Bit flips; the gate bit written to this address is not read
    // back.
    case 0xE008: return static_cast<uint8_t>(0x7E | Toggle19Bit);
    default: return 0xFF;
    }
}

void sysDeviceWrite(uint16_t address, uint8_t value) {
    switch (address) {
    case 0xE000: Ppi.portA = value; break;
    case 0xE001: Ppi.portB = value; break;
    case 0xE002: ppiPortCWrite(value); break;
    case 0xE003: ppiControlWrite(value); break;
    case 0xE004: pitCounter0Write(value); break;
    case 0xE005: pitCounterWrite(1, value); break;
    case 0xE006: pitCounterWrite(2, value); break;
    case 0xE007: pitControlWord(value); break;
    case 0xE008: ToneGate = value & 1; break;
    default: break;
    }
}

} // namespace tavelin
