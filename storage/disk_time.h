#pragma once

#include <cstdint>
#include <limits>

namespace tavelin {

// The drives count their time in T-states of the processor's clock, which the scheduler adds
// slice by slice, and compare it in whole milliseconds.
inline constexpr uint64_t DiskClockHz = 3'546'895;

// Whole milliseconds in a count of T-states; the product is taken in 64 bits, so counts beyond
// 1.2 s of emulated time are not cut.
constexpr uint64_t diskMilliseconds(uint32_t tStates) {
    return uint64_t{tStates} * 1000 / DiskClockHz;
}

// A drive's clock stops at its largest value instead of wrapping back to 0 (after about 20
// minutes), which would make a long-finished command look new.
constexpr void addDiskTime(uint32_t& clock, uint32_t tStates) {
    uint32_t room = std::numeric_limits<uint32_t>::max() - clock;
    clock += tStates < room ? tStates : room;
}

} // namespace tavelin
