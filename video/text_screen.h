#pragma once

// The MZ-700 character display: 40 x 25 cells. Cell n (row n / 40, column n % 40) has its
// character code at TextVram[n] (D000-D3E7) and its attribute at TextVram[2048 + n] (D800-DBE7):
// bits 6-4 the foreground colour, bits 2-0 the background colour, bit 7 the second character set
// (patterns 256-511 of the CGRAM). The picture is rendered into frame A as a 320 x 200 image, so
// that frame A always holds the text screen as it is shown.

#include <cstdint>

namespace tavelin {

struct VideoState;
struct VideoContext;

inline constexpr int TextColumns = 40;
inline constexpr int TextRows = 25;
inline constexpr int TextCells = TextColumns * TextRows;
inline constexpr int TextAttributes = 2048; // offset of the attributes in TextVram
inline constexpr int TextPictureWidth = 320;

// The colour code of each MZ-700 colour 0-7.
inline constexpr uint8_t Mz700Colours[8] = {0, 9, 10, 11, 12, 13, 14, 15};

// Renders cell n into its 8 x 8 pixels of the text picture in frame A.
void videoRenderTextCell(VideoState& video, const uint8_t* textVram, const uint8_t* cgRam, int n);
void videoRenderTextScreen(VideoState& video, const uint8_t* textVram, const uint8_t* cgRam);

// After a changed byte was stored at address (C000-DFFF of a mapped page, MZ-700 mode): a text
// cell's code or attribute draws the cell at once; with the "MZ700 switch" setting a CGRAM byte
// at C000-C7FF is mirrored (bit 0 with bit 7, 1 with 6, ...).
void videoTextWrite(VideoState& video, const VideoContext& context, uint16_t address,
                    bool mz700Switch);

} // namespace tavelin
