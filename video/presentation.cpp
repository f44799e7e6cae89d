#include "video/presentation.h"

#include "host/host_services.h"
#include "video/text_screen.h"

#include <algorithm>

namespace tavelin {

void videoPresentDirty(VideoState& video, HostServices& host) {
    if (video.dirty.empty()) return;
    const DirtyRect& dirty = video.dirty;
    Rect clip{std::max(dirty.left, PictureArea.left), std::max(dirty.top, PictureArea.top),
              std::min(dirty.right, PictureArea.right), std::min(dirty.bottom, PictureArea.bottom)};
    video.dirty.clear();
    if (clip.empty()) return;
    // The frame pixels under the clip: the picture clipped to it is just these, presented.
    int scale = video.gdg.bytesPerLine == 40 ? 2 : 1;
    int left = (clip.left - BorderWidth) / scale;
    int right = (clip.right - BorderWidth + scale - 1) / scale;
    int top = (clip.top - BorderWidth) / 2;
    int bottom = (clip.bottom - BorderWidth + 1) / 2;
    IndexedImage picture{video.frames.A, 8 * video.gdg.bytesPerLine, PictureLines, false};
    host.presentImage({picture,
                       {left, top, right, bottom},
                       BorderWidth + scale * left,
                       BorderWidth + 2 * top,
                       scale,
                       2,
                       clip});
}

void videoRedrawAll(VideoState& video, const VideoContext& context) {
    if (context.mz800) {
        videoPresentDirty(video, context.host);
        return;
    }
    videoRenderTextScreen(video, context.textVram, context.cgRam);
    IndexedImage picture{video.frames.A, TextPictureWidth, PictureLines, false};
    context.host.presentImage({picture,
                               {0, 0, TextPictureWidth, PictureLines},
                               BorderWidth,
                               BorderWidth,
                               2,
                               2,
                               std::nullopt});
}

} // namespace tavelin
