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

// A page: its 4 KB window, as an offset into the memory images, and its kind.
struct Page {
    uint32_t window;
    PageKind kind;
    friend bool operator==(Page, Page) = default;
};

// Sixteen 4 KB pages; entry p serves addresses p * 0x1000 to p * 0x1000 + 0xFFF. Entries are
// written through set(), which also derives what the processor's accesses use: for each page a
// read base and a write base that, added to an address in the page, give the offset of its
// byte in the memory images (the window less the page's start address, modulo 2^32), or
// NoAccess where the access does not touch the window (Mapped pages; writes to ReadOnly pages).
// A Mapped page may have devices on only its first offsets (the system devices at E000-E008):
// a read of the others goes to the window through its mapped read base, as a plain page's does.
// A default table is the power-on one: every page Ram on its own stretch of MainRam.
class PageTable {
public:
    static constexpr uint32_t NoAccess = 0x80000000;

    constexpr PageTable() {
        for (int page = 0; page < PageCount; ++page) set(page, {mainRamPage(page), PageKind::Ram});
    }

    constexpr const Page& operator[](int page) const { return entries_[page]; }

    // A Mapped entry's reads of offsets below readDevices go to its devices; by default all do.
    constexpr void set(int page, Page entry, uint32_t readDevices = PageSize) {
        entries_[page] = entry;
        uint32_t base = entry.window - static_cast<uint32_t>(page) * PageSize;
        readBases_[page] = entry.kind == PageKind::Mapped ? NoAccess : base;
        writeBases_[page] = entry.kind == PageKind::Ram ? base : NoAccess;
        mappedReads_[page] = {base, entry.kind == PageKind::Mapped ? readDevices : 0};
    }

    uint32_t readBase(int page) const { return readBases_[page]; }
    uint32_t writeBase(int page) const { return writeBases_[page]; }

    // For a read of a Mapped page: the base of its window, and the offsets from which on a read
    // goes to the window rather than to a device.
    struct MappedRead {
        uint32_t base;
        uint32_t plainFrom;
        friend bool operator==(MappedRead, MappedRead) = default;
    };
    MappedRead mappedRead(int page) const { return mappedReads_[page]; }

    friend bool operator==(const PageTable&, const PageTable&) = default;

private:
    std::array<Page, PageCount> entries_{};
    std::array<uint32_t, PageCount> readBases_{};
    std::array<uint32_t, PageCount> writeBases_{};
    std::array<MappedRead, PageCount> mappedReads_{};
};

// Before the first reset every page is Ram on its own stretch of MainRam.
inline constexpr PageTable PowerOnPages{};

} // namespace tavelin
