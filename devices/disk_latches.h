#pragma once

#include <cstdint>

namespace tavelin {

// The floppy drive's select latches at ports DC and DD: DC reads back the last value written,
// DD stores the complement of the value written and reads back the value.
struct DiskLatchState {
    uint8_t drive;
    uint8_t side;

    friend bool operator==(const DiskLatchState&, const DiskLatchState&) = default;
};

} // namespace tavelin
