#pragma once

namespace tavelin {

// Gives every window of the program the program's icon (the one the desktop entry shows), from
// the program's resources.
void setProgramIcon();

} // namespace tavelin
