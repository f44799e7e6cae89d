#include "video/text_screen.h"

#include "host/host_services.h"
#include "video/frame_buffer.h"
#include "video/video_state.h"

#include <array>

namespace tavelin {

namespace {

constexpr uint16_t CgRamFirst = 0xC000;
constexpr uint16_t CgRamMirroredLast = 0xC7FF; // the first character set
constexpr uint16_t TextVramFirst = 0xD000;
constexpr uint16_t TextVramLast = 0xDFFF;

constexpr auto MirroredBytes = [] {
    std::array<uint8_t, 256> table{};
    for (int value = 0; value < 256; ++value)
        for (int bit = 0; bit < 8; ++bit)
            if (value & (1 << bit)) table[value] |= static_cast<uint8_t>(0x80 >> bit);
    return table;
}();

} // namespace

void videoRenderTextCell(VideoState& video, const uint8_t* textVram, const uint8_t* cgRam, int n) {
    uint8_t code = textVram[n];
    uint8_t attribute = textVram[TextAttributes + n];
    uint8_t foreground = Mz700Colours[(attribute >> 4) & 7];
    uint8_t background = Mz700Colours[attribute & 7];
    const uint8_t* pattern = cgRam + 8 * (code + ((attribute & 0x80) ? 256 : 0));
    uint8_t* pixels =
        video.frames.A + 8 * (n / TextColumns) * TextPictureWidth + 8 * (n % TextColumns);
    for (int line = 0; line < 8; ++line, pixels += TextPictureWidth)
        for (int j = 0; j < 8; ++j) pixels[j] = (pattern[line] >> j) & 1 ? foreground : background;
}

void videoRenderTextScreen(VideoState& video, const uint8_t* textVram, const uint8_t* cgRam) {
    for (int n = 0; n < TextCells; ++n) videoRenderTextCell(video, textVram, cgRam, n);
}

void videoTextWrite(VideoState& video, const VideoContext& context, uint16_t address,
                    bool mz700Switch) {
    if (address >= TextVramFirst && address <= TextVramLast) {
        int n = address & 0x7FF;
        if (n >= TextCells) return;
        videoRenderTextCell(video, context.textVram, context.cgRam, n);
        int x = 8 * (n % TextColumns);
        int y = 8 * (n / TextColumns);
        IndexedImage picture{video.frames.A, TextPictureWidth, PictureLines, false};
        context.host.presentImage({.image = picture,
                                   .source = {x, y, x + 8, y + 8},
                                   .destX = BorderWidth + 2 * x,
                                   .destY = BorderWidth + 2 * y,
                                   .scaleX = 2,
                                   .scaleY = 2,
                                   .clip = std::nullopt});
    } else if (address >= CgRamFirst && address <= CgRamMirroredLast && mz700Switch) {
        uint8_t& stored = context.cgRam[address - CgRamFirst];
        stored = MirroredBytes[stored];
    }
}

} // namespace tavelin
