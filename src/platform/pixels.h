#pragma once

#include <algorithm>
#include <cmath>

namespace sorvanel {

// The one rule by which twips come down to pixels where a platform draws. An edge at
// x twips lies on the pixel edge nearest to it, half a pixel rounding up: elements
// that meet in twips meet on the screen, and a shift by whole pixels shifts the pixels
// alike. A zero or negative scale gives 0, and what lies absurdly far off the screen
// stays off it.
inline int pixelEdge(double twips, double twipsPerPixel) {
    if (!(twipsPerPixel > 0)) return 0;
    const double pixels = std::floor(twips / twipsPerPixel + 0.5);
    if (std::isnan(pixels)) return 0;
    return static_cast<int>(std::clamp(pixels, -1e6, 1e6));
}

// A width and a height in pixels.
struct PixelSize {
    int width = 0, height = 0;
    bool operator==(const PixelSize&) const = default;
};

// The pixels a width and a height in twips come to, each edge by the pixel rule and none below 0.
inline PixelSize pixelSize(double widthTwips, double heightTwips, double twipsPerPixelX, double twipsPerPixelY) {
    return {std::max(0, pixelEdge(widthTwips, twipsPerPixelX)), std::max(0, pixelEdge(heightTwips, twipsPerPixelY))};
}

// The pixels a rectangle in twips covers: its four edges, each rounded by itself;
// left and top are the first pixels inside it, right and bottom the first outside.
struct PixelRect {
    int left, top, right, bottom;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const PixelRect&) const = default;
};

inline PixelRect pixelRect(double left, double top, double width, double height, double twipsPerPixelX,
                           double twipsPerPixelY) {
    return {pixelEdge(left, twipsPerPixelX), pixelEdge(top, twipsPerPixelY), pixelEdge(left + width, twipsPerPixelX),
            pixelEdge(top + height, twipsPerPixelY)};
}

// A font of P points is P × 20 twips high, whatever the screen's font resolution, so that
// text keeps its place in its element; 0 (no size given) stays 0, the screen's default.
inline int fontPixels(double points, double twipsPerPixel) {
    if (!(points > 0) || !(twipsPerPixel > 0)) return 0;
    return static_cast<int>(std::lround(std::clamp(points * 20 / twipsPerPixel, 1.0, 1e5)));
}

}  // namespace sorvanel
