#pragma once

#include "host/headless/headless_host.h"
#include "video/gdg.h"
#include "video/video_state.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace tavelin {

// A headless host that also keeps every presentation request and counts palette changes and
// filled rectangles.
class RecordingHost : public HeadlessHost {
public:
    void presentImage(const PresentRequest& request) override {
        presents.push_back(request);
        HeadlessHost::presentImage(request);
    }
    void setPalette(const HostPalette& palette) override {
        ++paletteChanges;
        HeadlessHost::setPalette(palette);
    }
    void fillRect(Rect area, Rgb colour) override {
        fills.push_back({area, colour});
        HeadlessHost::fillRect(area, colour);
    }

    struct Fill {
        Rect area;
        Rgb colour;
        friend bool operator==(const Fill&, const Fill&) = default;
    };
    std::vector<PresentRequest> presents;
    std::vector<Fill> fills;
    int paletteChanges = 0;
};

// The display at program start, in MZ-800 mode, with a text screen and character patterns of its
// own.
class VideoTest : public ::testing::Test {
protected:
    VideoContext context() { return {host, textVram.data(), cgRam.data(), mz800}; }

    // Display mode, write format and read format as the ports set them.
    void setModes(uint8_t displayMode, uint8_t writeFormat, uint8_t readFormat = 0) {
        gdgSetDisplayMode(video, displayMode, context());
        gdgSetWriteFormat(video.gdg, writeFormat);
        gdgSetReadFormat(video.gdg, readFormat);
    }

    std::array<uint8_t, 8> pixelsA(uint16_t address) const { return pixels(FrameA, address); }
    std::array<uint8_t, 8> pixelsB(uint16_t address) const { return pixels(FrameB, address); }
    void setPixels(uint32_t frame, uint16_t address, const std::array<uint8_t, 8>& values) {
        for (int i = 0; i < 8; ++i)
            video.frames.bytes()[frame + 8 * (address - 0x8000) + i] = values[i];
    }

    std::unique_ptr<VideoState> owned = std::make_unique<VideoState>();
    VideoState& video = *owned;
    RecordingHost host;
    std::array<uint8_t, 4096> textVram{};
    std::array<uint8_t, 4096> cgRam{};
    bool mz800 = true;

private:
    std::array<uint8_t, 8> pixels(uint32_t frame, uint16_t address) const {
        std::array<uint8_t, 8> values;
        for (int i = 0; i < 8; ++i)
            values[i] = video.frames.bytes()[frame + 8 * (address - 0x8000) + i];
        return values;
    }
};

} // namespace tavelin
