#include "video/palette.h"

#include "video/presentation.h"
#include "video/video_state.h"

namespace tavelin {

HostPalette videoPalette(const VideoState& video, bool mz800) {
    const HostPalette& table = colourTable(video.blackWhite);
    HostPalette palette;
    for (int i = 0; i < 16; ++i) {
        bool replaced = mz800 && (i >> 2) == video.gdg.paletteGroup;
        palette[i] = table[replaced ? video.gdg.paletteRegisters[i & 3] : i];
    }
    return palette;
}

void videoRebuildPalette(VideoState& video, const VideoContext& context) {
    context.host.setPalette(videoPalette(video, context.mz800));
    video.dirty = PictureArea;
}

void videoToggleBlackWhite(VideoState& video, const VideoContext& context) {
    video.blackWhite = !video.blackWhite;
    videoRebuildPalette(video, context);
}

void videoDrawBorder(const VideoState& video, HostServices& host) {
    Rgb colour = colourTable(video.blackWhite)[video.scroll.registers[ScrollBorderRegister] & 0x0F];
    constexpr int Right = WindowWidth - BorderWidth;
    constexpr int Bottom = WindowHeight - BorderWidth;
    host.fillRect({0, 0, WindowWidth, BorderWidth}, colour);
    host.fillRect({Right, BorderWidth, WindowWidth, WindowHeight}, colour);
    host.fillRect({0, Bottom, WindowWidth, WindowHeight}, colour);
    host.fillRect({0, BorderWidth, BorderWidth, Bottom}, colour);
}

} // namespace tavelin
