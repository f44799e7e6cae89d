#pragma once

namespace tavelin {

// The user's settings. They come from the command line and the Setup dialog and last one run.
inline constexpr int DefaultRefreshRate = 15;
inline constexpr int MinRefreshRate = 2;
inline constexpr int MaxRefreshRate = 50;

inline int RefreshRate = DefaultRefreshRate; // repaint timer ticks per second, 2..50
inline bool Mz700Setting = false;            // "MZ700 mode": the MZ-700 monitor ROM alone
inline bool Mz700Switch = false;             // "MZ700 switch": mirrored CGRAM writes
inline bool CmtPatch = true;                 // "CMT patch": cassette traps in the monitor
inline bool BlackWhite = false;              // grey palette instead of colours

// Repaint timer period in whole milliseconds: 66 ms at the default rate.
inline int repaintPeriodMs() {
    return 1000 / RefreshRate;
}

} // namespace tavelin
