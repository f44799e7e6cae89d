#pragma once

#include <QIcon>

namespace tavelin {

// The program's icon, the one the desktop entry shows: on the main window, in the About dialog,
// and, once set for the whole program, on every other window.
QIcon programIcon();
void setProgramIcon();

} // namespace tavelin
