#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavelin {

// The machine's six memory images, kept in one block so that start-up can clear them at once
// and a page can name its window by an offset into the block.
struct MemoryImages {
    uint8_t MonitorRom[4096]; // 0000-0FFF
    uint8_t CgRom[4096];      // character generator ROM, 1000-1FFF after IN E0
    uint8_t MainRam[65536];   // page p of the address space is MainRam[p * 4096 ...]
    uint8_t CgRam[4096];      // MZ-700 character patterns
    uint8_t TextVram[4096];   // MZ-700 text screen, D000-DFFF
    uint8_t UpperRom[8192];   // E000-EFFF and F000-FFFF

    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(this); }
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
};
static_assert(sizeof(MemoryImages) == 90112);

inline constexpr int PageSize = 4096;
inline constexpr int PageCount = 16;

// Offsets of the images in the block.
inline constexpr uint32_t MonitorRomOffset = offsetof(MemoryImages, MonitorRom);
inline constexpr uint32_t CgRomOffset = offsetof(MemoryImages, CgRom);
inline constexpr uint32_t MainRamOffset = offsetof(MemoryImages, MainRam);
inline constexpr uint32_t CgRamOffset = offsetof(MemoryImages, CgRam);
inline constexpr uint32_t TextVramOffset = offsetof(MemoryImages, TextVram);
inline constexpr uint32_t UpperRomOffset = offsetof(MemoryImages, UpperRom);

// The MainRam window of page p.
constexpr uint32_t mainRamPage(int page) {
    return MainRamOffset + static_cast<uint32_t>(page) * PageSize;
}

// What an access to a page does.
enum class PageKind : int32_t {
    ReadOnly = 0, // reads the window, ignores writes
    Ram = 1,      // reads and writes the window
    Mapped = 2,   // reads and writes go to the devices behind the page
};

// A page: its 4 KB window, as an offset into the memory images, and its kind. The entry also
// holds what the processor's accesses use, derived from the two: the window offset for reads
// and for writes, or NoAccess where the access is not a plain byte of the window (a Mapped page
// for both, a ReadOnly page for writes).
struct Page {
    static constexpr uint32_t NoAccess = 0xFFFFFFFF;

    constexpr Page() = default;
    constexpr Page(uint32_t window, PageKind kind)
        : window(window), kind(kind), readWindow(kind == PageKind::Mapped ? NoAccess : window),
          writeWindow(kind == PageKind::Ram ? window : NoAccess) {}

    uint32_t window = 0;
    PageKind kind = PageKind::ReadOnly;
    uint32_t readWindow = 0;
    uint32_t writeWindow = NoAccess;

    friend bool operator==(Page, Page) = default;
};

// Sixteen 4 KB pages; entry p serves addresses p * 0x1000 to p * 0x1000 + 0xFFF.
using PageTable = std::array<Page, PageCount>;

// Before the first reset every page is Ram on its own stretch of MainRam.
inline constexpr PageTable PowerOnPages = [] {
    PageTable pages{};
    for (int page = 0; page < PageCount; ++page) pages[page] = {mainRamPage(page), PageKind::Ram};
    return pages;
}();

} // namespace tavelin
