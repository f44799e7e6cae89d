#pragma once

#include "host/host_services.h"

#include <algorithm>

namespace tavelin {

// The window rectangle a presentation may draw into: the client area, cut by the clip.
inline Rect presentBounds(const PresentRequest& request, int windowWidth, int windowHeight) {
    Rect bounds{0, 0, windowWidth, windowHeight};
    if (request.clip) {
        bounds.left = std::max(bounds.left, request.clip->left);
        bounds.top = std::max(bounds.top, request.clip->top);
        bounds.right = std::min(bounds.right, request.clip->right);
        bounds.bottom = std::min(bounds.bottom, request.clip->bottom);
    }
    return bounds;
}

// Calls put(x, y, pixel) for every window pixel that the request's source rectangle covers,
// scaled, inside bounds; pixel is the image's value 0-15 for it.
template <class Put> void presentPixels(const PresentRequest& request, Rect bounds, Put put) {
    const IndexedImage& image = request.image;
    for (int sy = request.source.top; sy < request.source.bottom; ++sy) {
        int row = image.bottomUp ? image.height - 1 - sy : sy;
        const uint8_t* line = image.pixels + static_cast<ptrdiff_t>(row) * image.width;
        int y0 = request.destY + (sy - request.source.top) * request.scaleY;
        for (int y = std::max(y0, bounds.top); y < std::min(y0 + request.scaleY, bounds.bottom);
             ++y) {
            for (int sx = request.source.left; sx < request.source.right; ++sx) {
                int x0 = request.destX + (sx - request.source.left) * request.scaleX;
                uint8_t pixel = line[sx] & 0x0F;
                for (int x = std::max(x0, bounds.left);
                     x < std::min(x0 + request.scaleX, bounds.right); ++x)
                    put(x, y, pixel);
            }
        }
    }
}

} // namespace tavelin
