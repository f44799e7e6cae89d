#pragma once

#include <cstdint>

namespace tavelin {

// The Setup dialog's RAM disk sizes, in the order of its list, with the bank count of 64 KB
// banks and the bank mask that each sets.
struct RamDiskSizeEntry {
    const char* text;
    uint32_t banks;
    uint8_t bankMask;
};

inline constexpr RamDiskSizeEntry RamDiskSizes[] = {
    {"64kB", 1, 0}, {"128kB", 2, 1}, {"256kB", 4, 3}, {"512kB", 8, 7}, {"1MB", 16, 15},
};
inline constexpr int RamDiskSizeCount = sizeof RamDiskSizes / sizeof RamDiskSizes[0];
// An edit text that names no size selects none.
inline constexpr int NoSizeEntry = -1;

// What the dialog shows when it opens and what the user leaves in it at "&OK".
struct SetupChoice {
    int sizeEntry; // index into RamDiskSizes, or NoSizeEntry
    bool mz700Mode;
    bool mz700Switch;
    bool cmtPatch;

    friend bool operator==(const SetupChoice&, const SetupChoice&) = default;
};

} // namespace tavelin
