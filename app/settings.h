#pragma once

namespace tavelin {

// The repaint rate, from the command line: repaint timer ticks per second.
inline constexpr int DefaultRefreshRate = 15;
inline constexpr int MinRefreshRate = 2;
inline constexpr int MaxRefreshRate = 50;

// Repaint timer period in whole milliseconds: 66 ms at the default rate.
inline int repaintPeriodMs(int refreshRate) {
    return 1000 / refreshRate;
}

} // namespace tavelin
