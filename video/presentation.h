#pragma once

// Putting the picture into the window. MZ-800 graphics are presented in batches: writes grow the
// dirty rectangle and each repaint tick presents the whole picture clipped to it. MZ-700 text
// cells are drawn and presented as they are written.

#include "video/video_state.h"

#include <cstdint>

namespace tavelin {

// The picture area of the window.
inline constexpr DirtyRect PictureArea = {BorderWidth, BorderWidth, WindowWidth - BorderWidth,
                                          WindowHeight - BorderWidth};

// Frame A pixels x to x + width - 1 of line y have changed: their window rectangle joins the
// dirty rectangle. A pixel covers 2 window pixels across in the 320-pixel modes, 1 in the
// 640-pixel modes, and 2 down.
inline void videoMarkDirty(VideoState& video, int32_t x, int32_t y, int32_t width) {
    int32_t scale = video.gdg.bytesPerLine == 40 ? 2 : 1;
    video.dirty.add(BorderWidth + scale * x, BorderWidth + 2 * y, BorderWidth + scale * (x + width),
                    BorderWidth + 2 * y + 2);
}

// The dirty rectangle, with the shown frame's writes since it was last looked at.
DirtyRect& videoDirtyRect(VideoState& video);

// Presents the dirty part of the MZ-800 picture from the shown frame, then empties the dirty
// rectangle.
void videoPresentDirty(VideoState& video, HostServices& host);
// Redraws the whole picture: in MZ-800 mode the dirty part of it; in MZ-700 mode the text screen,
// rendered into frame A and presented in full (the dirty rectangle stays as it was).
void videoRedrawAll(VideoState& video, const VideoContext& context);

} // namespace tavelin
