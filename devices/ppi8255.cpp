#include "devices/ppi8255.h"

namespace tavelin {

namespace {

constexpr uint8_t MotorSwitchBit = 0x08;
constexpr uint8_t PortCInputs = 0x0F; // bits 0-3 read back as written

void motorSwitchChange(PpiState& ppi, uint8_t old, const PpiWriteLines& lines) {
    if ((old & MotorSwitchBit) && !(ppi.portC & MotorSwitchBit) && lines.cmtPatch)
        ppi.motorSense ^= 1;
}

// A level change of the sound line while it is sampled: the level it held until now, and for how
// long; the change starts the next level.
SoundLineEvent soundLineSample(PpiState& ppi, uint8_t level, const PpiWriteLines& lines) {
    if (level == ppi.soundLineLevel) return {};
    SoundLineEvent event{SoundLineEvent::Form::Sample, ppi.soundLineLevel,
                         lines.now - ppi.soundLineChangedAt};
    ppi.soundLineChangedAt = lines.now;
    return event;
}

SoundLineEvent soundLineTone(uint8_t level) {
    return {SoundLineEvent::Form::Tone, level, 0};
}

} // namespace

void ppiResetLines(PpiState& ppi) {
    ppi.soundLineLevel = 0;
    ppi.motorSense = 0;
}

void ppiResetLatches(PpiState& ppi) {
    ppi.portA = 0;
    ppi.portB = 0;
    ppi.portC = 0;
    ppi.control = 0;
}

uint8_t ppiPortCRead(const PpiState& ppi, uint8_t timing) {
    uint8_t value = static_cast<uint8_t>((ppi.portC & PortCInputs) | (timing & 0xC0));
    if (ppi.motorSense) value |= 0x10;
    return value;
}

SoundLineEvent ppiPortCWrite(PpiState& ppi, uint8_t value, const PpiWriteLines& lines) {
    uint8_t old = ppi.portC;
    ppi.portC = value;
    motorSwitchChange(ppi, old, lines);
    uint8_t level = value & 1;
    SoundLineEvent event =
        lines.toneGate ? soundLineTone(level) : soundLineSample(ppi, level, lines);
    ppi.soundLineLevel = level;
    return event;
}

SoundLineEvent ppiControlWrite(PpiState& ppi, uint8_t value, const PpiWriteLines& lines) {
    ppi.control = value;
    if (value & 0x80) return {};
    int bit = (value >> 1) & 7;
    uint8_t old = ppi.portC;
    if (value & 1)
        ppi.portC = static_cast<uint8_t>(ppi.portC | 1 << bit);
    else
        ppi.portC = static_cast<uint8_t>(ppi.portC & ~(1 << bit));
    SoundLineEvent event{};
    if (bit == 0) {
        // The bit set/reset path has the opposite gate sense from a whole port C write.
        uint8_t level = value & 1;
        event = lines.toneGate ? soundLineSample(ppi, level, lines) : soundLineTone(level);
        ppi.soundLineLevel = level;
    } else if (bit == 3) {
        motorSwitchChange(ppi, old, lines);
    }
    return event;
}

} // namespace tavelin
