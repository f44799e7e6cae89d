#pragma once

#include "bus/page_table.h"

#include <cstdint>

namespace tavelin {

// Accesses to Mapped pages: video memory, the MZ-700 text display and the system devices.
uint8_t mappedRead(uint16_t address);
void mappedWrite(uint16_t address, uint8_t value);

// The processor's memory accesses. Every byte goes through the page of its own address.
inline uint8_t memRead(uint16_t address) {
    const Page& page = PageTable[address >> 12];
    if (static_cast<int32_t>(page.kind) & 2) [[unlikely]]
        return mappedRead(address);
    return page.window[address & 0xFFF];
}

inline void memWrite(uint16_t address, uint8_t value) {
    const Page& page = PageTable[address >> 12];
    switch (page.kind) {
    case PageKind::Ram: page.window[address & 0xFFF] = value; return;
    case PageKind::Mapped: mappedWrite(address, value); return;
    case PageKind::ReadOnly: return;
    }
}

// A word reads its high byte (at address + 1, wrapping at 0xFFFF) before its low byte.
inline uint16_t memRead16(uint16_t address) {
    uint8_t high = memRead(static_cast<uint16_t>(address + 1));
    uint8_t low = memRead(address);
    return static_cast<uint16_t>(high << 8 | low);
}

// A word writes its low byte first, then the high byte at address + 1.
inline void memWrite16(uint16_t address, uint16_t value) {
    memWrite(address, static_cast<uint8_t>(value));
    memWrite(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8));
}

} // namespace tavelin
