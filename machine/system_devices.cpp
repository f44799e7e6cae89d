#include "machine/system_devices.h"

#include "devices/keyboard_matrix.h"
#include "devices/pit8253.h"
#include "devices/ppi8255.h"
#include "machine/machine_bus.h"
#include "sound/bit_sound.h"
#include "sound/channels.h"

namespace tavelin {

// The sound line is sampled against the machine's clock.
static_assert(TStatesPerSecond == ClockHz);

namespace {

uint64_t now(const Machine& m) {
    return schedulerNow(m.scheduler, m.cpu.sliceTStates);
}

// Port C bits 7 and 6 as the machine drives them: bit 7 /VBLK, high while the picture's lines are
// drawn; bit 6 the cursor blink.
uint8_t portCTiming(const Machine& m) {
    uint8_t timing = 0;
    if (m.scheduler.frameLine < DisplayedLines) timing |= 0x80;
    if (blinkHigh(now(m))) timing |= 0x40;
    return timing;
}

PpiWriteLines portCLines(const Machine& m) {
    return {m.toneGate != 0, m.settings.cmtPatch, static_cast<TStates>(now(m))};
}

// The 8253's tone on channel 4: counter 0 divides its clock by the programmed count; a count
// of 0 is silent.

void counter0Tone(Machine& m, bool on) {
    uint16_t count = m.pit.counter0;
    if (on && count != 0)
        soundSetTone(m.sound.channels, ToneLineChannel,
                     static_cast<int32_t>(Counter0ClockHz / count), 255);
    else
        soundSetTone(m.sound.channels, ToneLineChannel, 0, 0);
}

void soundLine(Machine& m, const SoundLineEvent& event) {
    switch (event.form) {
    case SoundLineEvent::Form::None: break;
    case SoundLineEvent::Form::Tone: counter0Tone(m, event.level); break;
    case SoundLineEvent::Form::Sample:
        bitSoundAppend(m.sound.bitSound, m.sound.channels, event.level, event.held);
        break;
    }
}

// E004: the high byte completes the count, which sounds at once while E008 bit 0 is clear.
void counter0Write(Machine& m, uint8_t value) {
    bool highByte = m.pit.counter0Toggle;
    pitCounter0Write(m.pit, value);
    if (highByte && !m.toneGate) counter0Tone(m, true);
}

// E007: a control word that loads counter 0 clears its count, which silences the tone.
void controlWord(Machine& m, uint8_t value) {
    pitControlWord(m.pit, value);
    bool counter0 = (value >> 6) == 0;
    bool loads = ((value >> 4) & 3) != 0;
    if (counter0 && loads) counter0Tone(m, false);
}

// E008 bit 0 set gives channel 4 to the 8253.
void toneGateWrite(Machine& m, uint8_t value) {
    m.toneGate = value & 1;
    if (m.toneGate) counter0Tone(m, true);
}

} // namespace

uint8_t sysDeviceRead(MachineBus bus, uint16_t address) {
    Machine& m = bus.m;
    switch (address) {
    case 0xE000: return 0xFF;
    case 0xE001: return keyMatrixRow(bus.links.host, m.ppi.portA & 0x0F);
    case 0xE002: return ppiPortCRead(m.ppi, portCTiming(m));
    case 0xE003: return m.ppi.control;
    case 0xE004: return pitCounter0Read(m.pit);
    case 0xE005: return pitCounterRead(m.pit, 1);
    case 0xE006: return pitCounterRead(m.pit, 2);
    case 0xE007: return m.pit.control;
    case 0xE008: return static_cast<uint8_t>(0x7E | tempoBit(now(m)));
    default: return 0xFF;
    }
}

void sysDeviceWrite(MachineBus bus, uint16_t address, uint8_t value) {
    Machine& m = bus.m;
    switch (address) {
    case 0xE000: m.ppi.portA = value; break;
    case 0xE001: m.ppi.portB = value; break;
    case 0xE002: soundLine(m, ppiPortCWrite(m.ppi, value, portCLines(m))); break;
    case 0xE003: soundLine(m, ppiControlWrite(m.ppi, value, portCLines(m))); break;
    case 0xE004: counter0Write(m, value); break;
    case 0xE005: pitCounterWrite(m.pit, 1, value); break;
    case 0xE006: pitCounterWrite(m.pit, 2, value); break;
    case 0xE007: controlWord(m, value); break;
    case 0xE008: toneGateWrite(m, value); break;
    default: break;
    }
}

} // namespace tavelin
