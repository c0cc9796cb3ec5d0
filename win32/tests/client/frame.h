#pragma once

#include <windows.h>
#include <unknwn.h>

#include <cstdint>
#include <vector>

namespace wine_test {

// What IViewObject::Draw put into a 32-bit DIB section of the given size.
struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first
    bool drawn = false;

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

constexpr std::uint32_t rgb(unsigned r, unsigned g, unsigned b) { return (r << 16) | (g << 8) | b; }
constexpr std::uint32_t BackColour = rgb(192, 192, 192);
constexpr std::uint32_t White = rgb(255, 255, 255);
constexpr std::uint32_t Grey = rgb(128, 128, 128);

Frame drawControl(IUnknown* control, int width, int height);
// How many pixels two frames of one size differ in.
int differingPixels(const Frame& a, const Frame& b);
// True when every pixel of row y from x0 to x1 (inclusive) has the colour.
bool rowIs(const Frame& f, int y, int x0, int x1, std::uint32_t colour);
bool columnIs(const Frame& f, int x, int y0, int y1, std::uint32_t colour);

}  // namespace wine_test
