#include "bus/memory_access.h"

namespace tavelin {

uint8_t mappedRead(uint16_t address) {
    return PageTable[address >> 12].window[address & 0xFFF];
}

void mappedWrite(uint16_t address, uint8_t value) {
    PageTable[address >> 12].window[address & 0xFFF] = value;
}

} // namespace tavelin
