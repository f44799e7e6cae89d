#pragma once

#include <cstddef>
#include <cstdint>

namespace tavelin {

// The machine's six memory images, kept in one block so that start-up can clear them at once.
struct MemoryImages {
    uint8_t MonitorRom[4096]; // 0000-0FFF
    uint8_t CgRom[4096];      // character generator ROM, 1000-1FFF after IN E0
    uint8_t MainRam[65536];   // page p of the address space is MainRam[p * 4096 ...]
    uint8_t CgRam[4096];      // MZ-700 character patterns
    uint8_t TextVram[4096];   // MZ-700 text screen, D000-DFFF
    uint8_t UpperRom[8192];   // E000-EFFF and F000-FFFF
};
static_assert(sizeof(MemoryImages) == 90112);

inline MemoryImages Memory;

inline constexpr int PageSize = 4096;
inline constexpr int PageCount = 16;

// What an access to a page does. The processor tests bit 1 to recognise Mapped.
enum class PageKind : int32_t {
    ReadOnly = 0, // reads the window, ignores writes
    Ram = 1,      // reads and writes the window
    Mapped = 2,   // reads and writes go to mappedRead / mappedWrite
};

struct Page {
    uint8_t* window; // 4096 bytes of one memory image
    PageKind kind;
};

// Sixteen 4 KB pages; entry p serves addresses p * 0x1000 to p * 0x1000 + 0xFFF.
inline Page PageTable[PageCount];

// Zeroes every memory image and maps all sixteen pages as Ram onto MainRam, the state before
// the first machine reset.
void memoryPowerOn();

// Points one page at a 4 KB stretch of an image with the given kind.
inline void setPage(int page, uint8_t* window, PageKind kind) {
    PageTable[page] = {window, kind};
}
inline uint8_t* mainRamPage(int page) {
    return Memory.MainRam + page * PageSize;
}

} // namespace tavelin
