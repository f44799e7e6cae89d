/*
 * Keeps the registers of the two PIO channels and turns control bytes into modes, masks,
 * directions and vectors. pioControl works as a small state machine: PioNextByte in mask or
 * direction means that the next control byte is data for that field, not a command. The scheduler
 * asks pioInterruptEnabled before it calls pioRequestInterrupt, and both look at channel A only.
 */
#include "bus/pio.h"

#include "bus/interrupt_request.h"

namespace tavelin {

namespace {

constexpr uint8_t InterruptEnableWord = 0x3;
constexpr uint8_t InterruptControlWord = 0x7;
constexpr uint8_t ModeWord = 0xF;
constexpr uint8_t BitControlMode = 3;

} // namespace

void pioReset() {
    Pio = PioState{};
}

void pioControl(PioChannel which, uint8_t value) {
    PioChannelState& channel = pioChannel(which);
    channel.control = value;
    if (channel.mask == PioNextByte) {
        channel.mask = value;
        return;
    }
    if (channel.direction == PioNextByte) {
        channel.direction = value;
        return;
    }
    // An even byte is the interrupt vector; commands have bit 0 set. The two pending-data checks
    // must come first, since a mask or direction byte can have any value.
    if (!(value & 1)) {
        channel.vector = value;
        return;
    }
    switch (value & 0x0F) {
    case InterruptEnableWord: channel.interruptEnable = value >> 7; break;
    case InterruptControlWord:
        // For example, 0x97 enables interrupts and takes the next byte as the mask, while 0x07
        // masks all inputs and leaves the enable flag alone.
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

bool pioInterruptEnabled(int maskBit) {
    return !(Pio.a.mask & 1 << maskBit) && Pio.a.interruptEnable;
}

void pioRequestInterrupt() {
    // The vector is replaced only when raiseInterrupt reports success.
    if (raiseInterrupt()) InterruptVector = Pio.a.vector;
}

} // namespace tavelin
