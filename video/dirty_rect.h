#pragma once

#include <algorithm>
#include <cstdint>

namespace tavelin {

// The window rectangle still to be presented; right and bottom exclusive. It is empty while
// bottom is not greater than top, and is emptied by setting top and bottom to 0.
struct DirtyRect {
    int32_t left, top, right, bottom;

    bool empty() const { return bottom <= top; }
    void clear() { top = bottom = 0; }
    // The smallest rectangle that holds both (an empty one takes the other as it is).
    void add(int32_t addLeft, int32_t addTop, int32_t addRight, int32_t addBottom) {
        if (addLeft >= left && addTop >= top && addRight <= right && addBottom <= bottom) return;
        if (empty()) {
            *this = {addLeft, addTop, addRight, addBottom};
            return;
        }
        left = std::min(left, addLeft);
        top = std::min(top, addTop);
        right = std::max(right, addRight);
        bottom = std::max(bottom, addBottom);
    }

    friend bool operator==(const DirtyRect&, const DirtyRect&) = default;
};

} // namespace tavelin
