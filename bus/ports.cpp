#include "bus/ports.h"

namespace tavelin {

uint16_t ioIn(uint8_t, uint8_t) {
    return static_cast<uint16_t>(IoWaitStates << 8 | 0xFF);
}

uint8_t ioOut(uint8_t, uint8_t, uint8_t) {
    return IoWaitStates;
}

} // namespace tavelin
