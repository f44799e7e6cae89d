#pragma once

namespace tavelin {

inline constexpr const char* MainWindowTitle = "Sharp MZ800 (Qrt.)";

// Opens the main window and starts the repaint timer at the RefreshRate; false when the host
// cannot open a window.
bool createMainWindow();
void destroyMainWindow();

// Hands the host's pending events to their handlers. F10 asks to quit and F11 to reset, as
// normal or system key-downs, before the window sees them.
void pumpEvents();

// The repaint timer's procedure.
void timerTick();

} // namespace tavelin
