#include "video/presentation.h"

#include "host/host_services.h"
#include "video/text_screen.h"

#include <algorithm>
#include <bit>

namespace tavelin {

namespace {

// The lowest and highest written VRAM byte from first to last, as offsets from first; false
// when none of them was written.
bool writtenSpan(const VideoState& video, uint32_t first, uint32_t last, uint32_t& low,
                 uint32_t& high) {
    bool found = false;
    for (uint32_t word = first / 64; word <= last / 64; ++word) {
        uint64_t bits = video.writtenVram[word];
        uint32_t base = word * 64;
        if (base < first) bits &= ~uint64_t{0} << (first - base);
        if (base + 63 > last) bits &= ~uint64_t{0} >> (base + 63 - last);
        if (!bits) continue;
        if (!found) low = base + static_cast<uint32_t>(std::countr_zero(bits)) - first;
        high = base + 63 - static_cast<uint32_t>(std::countl_zero(bits)) - first;
        found = true;
    }
    return found;
}

} // namespace

// The written bytes of the shown lines give the same rectangle as marking each byte at its
// write: from the first to the last line with a written byte, from the leftmost to the
// rightmost written column of those lines. Lines past 199 are not shown.
DirtyRect& videoDirtyRect(VideoState& video) {
    const uint32_t bytesPerLine = static_cast<uint32_t>(video.gdg.bytesPerLine);
    uint32_t first, last;
    if (writtenSpan(video, 0, PictureLines * bytesPerLine - 1, first, last)) {
        uint32_t firstLine = first / bytesPerLine;
        uint32_t lastLine = last / bytesPerLine;
        uint32_t left = bytesPerLine, right = 0;
        for (uint32_t line = firstLine; line <= lastLine; ++line) {
            uint32_t low, high;
            if (!writtenSpan(video, line * bytesPerLine, (line + 1) * bytesPerLine - 1, low, high))
                continue;
            left = std::min(left, low);
            right = std::max(right, high);
            if (left == 0 && right == bytesPerLine - 1) break; // the whole width already
        }
        int32_t x = static_cast<int32_t>(8 * left);
        int32_t width = static_cast<int32_t>(8 * (right - left + 1));
        videoMarkDirty(video, x, static_cast<int32_t>(firstLine), width);
        videoMarkDirty(video, x, static_cast<int32_t>(lastLine), width);
    }
    video.writtenVram.fill(0);
    return video.dirty;
}

void videoPresentDirty(VideoState& video, HostServices& host) {
    const DirtyRect& dirty = videoDirtyRect(video);
    if (dirty.empty()) return;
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
    IndexedImage picture{video.frames.bytes() + gdgShownFrame(video.gdg.displayMode),
                         8 * video.gdg.bytesPerLine, PictureLines, false};
    host.presentImage({.image = picture,
                       .source = {left, top, right, bottom},
                       .destX = BorderWidth + scale * left,
                       .destY = BorderWidth + 2 * top,
                       .scaleX = scale,
                       .scaleY = 2,
                       .clip = clip});
}

void videoRedrawAll(VideoState& video, const VideoContext& context) {
    if (context.mz800) {
        videoPresentDirty(video, context.host);
        return;
    }
    videoRenderTextScreen(video, context.textVram, context.cgRam);
    IndexedImage picture{video.frames.A, TextPictureWidth, PictureLines, false};
    context.host.presentImage({.image = picture,
                               .source = {0, 0, TextPictureWidth, PictureLines},
                               .destX = BorderWidth,
                               .destY = BorderWidth,
                               .scaleX = 2,
                               .scaleY = 2,
                               .clip = std::nullopt});
}

} // namespace tavelin
