#include "bus/ppi8255.h"

#include "bus/system_devices.h"
#include "core/settings.h"

namespace tavelin {

namespace {

constexpr uint8_t MotorSwitchBit = 0x08;

void motorToggle() {
    if (CmtPatch) MotorSense ^= 1;
}

void motorSwitchChange(uint8_t old) {
    if ((old & MotorSwitchBit) && !(Ppi.portC & MotorSwitchBit)) motorToggle();
}

// A level change of the sound line while it is sampled (not driving the tone channel): the
// time of the change starts the next sample.
void soundLineSample(uint8_t level) {
    if (level == SoundLineLevel) return;
    SoundLineChangedAt = TStateClock + SliceTStates;
}

} // namespace

void ppiPowerOn() {
    ppiResetLines();
    ppiResetLatches();
    SoundLineChangedAt = 0;
}

void ppiResetLines() {
    SoundLineLevel = 0;
    MotorSense = 0;
}

void ppiResetLatches() {
    Ppi = PpiState{};
}

uint8_t ppiPortCRead() {
    uint8_t value = Ppi.portC & 0x0F;
    if (TickDivider21 < 4) value |= 0x80;
    if (TickDivider663 > 397) value |= 0x40;
    if (MotorSense) value |= 0x10;
    return value;
}

void ppiPortCWrite(uint8_t value) {
    uint8_t old = Ppi.portC;
    Ppi.portC = value;
    motorSwitchChange(old);
    uint8_t level = value & 1;
    if (!ToneGate) soundLineSample(level);
    SoundLineLevel = level;
}

void ppiControlWrite(uint8_t value) {
    Ppi.control = value;
    if (value & 0x80) return;
    int bit = (value >> 1) & 7;
    uint8_t old = Ppi.portC;
    if (value & 1)
        Ppi.portC = static_cast<uint8_t>(Ppi.portC | 1 << bit);
    else
        Ppi.portC = static_cast<uint8_t>(Ppi.portC & ~(1 << bit));
    if (bit == 0) {
        // The bit set/reset path has the opposite gate sense from a whole port C write.
        uint8_t level = value & 1;
        if (ToneGate) soundLineSample(level);
        SoundLineLevel = level;
    } else if (bit == 3) {
        motorSwitchChange(old);
    }
}

} // namespace tavelin
