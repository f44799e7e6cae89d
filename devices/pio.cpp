#include "devices/pio.h"

namespace tavelin {

namespace {

constexpr uint8_t InterruptEnableWord = 0x3;
constexpr uint8_t InterruptControlWord = 0x7;
constexpr uint8_t ModeWord = 0xF;
constexpr uint8_t BitControlMode = 3;

} // namespace

void pioControl(PioState& pio, PioChannel which, uint8_t value) {
    PioChannelState& channel = pioChannel(pio, which);
    channel.control = value;
    if (channel.mask == PioNextByte) {
        channel.mask = value;
        return;
    }
    if (channel.direction == PioNextByte) {
        channel.direction = value;
        return;
    }
    if (!(value & 1)) {
        channel.vector = value;
        return;
    }
    switch (value & 0x0F) {
    case InterruptEnableWord: channel.interruptEnable = value >> 7; break;
    case InterruptControlWord:
        channel.mask = (value & 0x10) ? PioNextByte : 0xFF;
        if (value & 0x80) channel.interruptEnable = 1;
        break;
    case ModeWord:
        channel.mode = value >> 6;
        if (channel.mode == BitControlMode) channel.direction = PioNextByte;
        break;
    default: break;
    }
}

bool pioInterruptEnabled(const PioState& pio, int maskBit) {
    return !(pio.a.mask & 1 << maskBit) && pio.a.interruptEnable;
}

} // namespace tavelin
