#include "video/scroll.h"

#include "video/palette.h"
#include "video/presentation.h"
#include "video/video_state.h"

#include <algorithm>
#include <initializer_list>

namespace tavelin {

namespace {

constexpr int OffsetLow = 1;
constexpr int OffsetHigh = 2;
constexpr int ScrollWidth = 3;
constexpr int ScrollStart = 4;
constexpr int ScrollEnd = 5;
constexpr uint8_t WholeScreen = 125; // 200 display lines

int offsetOf(const std::array<uint8_t, 8>& registers) {
    return registers[OffsetLow] + 256 * (registers[OffsetHigh] & 3);
}

int bandValue(uint8_t value) {
    return value & 0x7F;
}

} // namespace

void scrollWrite(VideoState& video, uint8_t reg, uint8_t value, HostServices& host) {
    ScrollState& scroll = video.scroll;
    if (reg > 7) return;
    scroll.registers[reg] = value;
    if (reg == OffsetLow || reg == OffsetHigh) {
        if (scroll.offsetToggle) scrollApply(video);
        scroll.offsetToggle ^= 1;
    }
    if (reg == ScrollBorderRegister) videoDrawBorder(video, host);
}

// A change of the band first undoes the old offset over the old band; the undo orders the old
// start and end as the rotation that it undoes did, so that the picture is put back exactly.
void scrollApply(VideoState& video) {
    ScrollState& scroll = video.scroll;
    int start = bandValue(scroll.registers[ScrollStart]);
    int end = bandValue(scroll.registers[ScrollEnd]);
    int oldStart = bandValue(scroll.applied[ScrollStart]);
    int oldEnd = bandValue(scroll.applied[ScrollEnd]);
    int oldOffset = offsetOf(scroll.applied);
    if (start != oldStart || end != oldEnd) {
        scrollRotate(video, std::min(oldStart, oldEnd), std::max(oldStart, oldEnd), -oldOffset);
        oldOffset = 0;
    }
    int offset = offsetOf(scroll.registers);
    if (offset != oldOffset)
        scrollRotate(video, std::min(start, end), std::max(start, end), offset - oldOffset);
    scroll.applied = scroll.registers;
}

// A shift longer than the band is taken modulo the band's length, which keeps it a rotation:
// rotating by d and then by -d always restores the band.
void scrollRotate(VideoState& video, int t1, int t2, int d) {
    const int bytesPerLine = video.gdg.bytesPerLine;
    const int bandUnit = bytesPerLine * 64 / 5;  // pixel bytes of a start or end value
    const int offsetUnit = bytesPerLine * 8 / 5; // pixel bytes of an offset value
    int length = (t2 - t1) * bandUnit;
    if (length <= 0) return;
    int shift = (d < 0 ? -d : d) * offsetUnit % length;
    for (uint8_t* frame : {video.frames.A, video.frames.B}) {
        uint8_t* band = frame + t1 * bandUnit;
        if (d >= 0)
            std::rotate(band, band + shift, band + length);
        else
            std::rotate(band, band + length - shift, band + length);
    }
    int firstLine = 8 * t1 / 5;
    int lastLine = std::min(8 * t2 / 5, PictureLines);
    for (int line = firstLine; line < lastLine; ++line)
        videoMarkDirty(video, 0, line, 8 * bytesPerLine);
}

void scrollReset(VideoState& video, HostServices& host) {
    ScrollState& scroll = video.scroll;
    scroll = ScrollState{};
    scroll.registers[ScrollWidth] = scroll.applied[ScrollWidth] = WholeScreen;
    scroll.registers[ScrollEnd] = scroll.applied[ScrollEnd] = WholeScreen;
    videoDrawBorder(video, host);
}

} // namespace tavelin
