// The rule by which every platform turns twips into pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/pixels.h"

namespace sorvanel {
namespace {

TEST(Pixels, AnEdgeLiesOnTheNearestPixelEdgeAndHalfAPixelRoundsUp) {
    struct Case {
        double twips, twipsPerPixel;
        int edge;
    };
    const Case cases[] = {
        {0, 15, 0},          {7.4999, 15, 0},   {7.5, 15, 1},     {22.5, 15, 2},     {37.5, 15, 3},
        {-7.4999, 15, 0},    {-7.5, 15, 0},     {-7.5001, 15, -1}, {-22.5, 15, -1},  {-37.5, 15, -2},
        {19200, 15, 1280},   {15359.9, 15, 1024},
        {6, 12, 1},          {5.9999, 12, 0},   {-6, 12, 0},      {-18, 12, -1},     {1204.8, 12, 100},
        {1939.8, 12, 162},   {735, 12, 61},
        // No scale, no number, or absurdly far away.
        {100, 0, 0},         {100, -15, 0},     {std::numeric_limits<double>::quiet_NaN(), 15, 0},
        {1e12, 15, 1000000}, {-1e12, 15, -1000000}, {std::numeric_limits<double>::infinity(), 15, 1000000},
    };
    for (const Case& c : cases) EXPECT_EQ(pixelEdge(c.twips, c.twipsPerPixel), c.edge) << c.twips << " twips at " << c.twipsPerPixel;
}

TEST(Pixels, ARectangleIsItsRoundedEdgesSoThatWhatMeetsInTwipsMeetsOnTheScreen) {
    // At 12 twips per pixel a bubble 735 twips wide at Left 1204.8 covers 100.4 to 161.65: 62 pixels, not 735 / 12.
    EXPECT_EQ(pixelRect(1204.8, 0, 735, 855, 12, 12), (PixelRect{100, 0, 162, 71}));
    EXPECT_EQ(pixelRect(1204.8, 0, 735, 855, 12, 12).width(), 62);
    // Two bars that meet at 913.5 twips meet at one pixel edge, whatever their own rounding.
    const PixelRect header = pixelRect(0, 0, 12000, 913.5, 15, 15), heading = pixelRect(0, 913.5, 12000, 390, 15, 15);
    EXPECT_EQ(header.bottom, heading.top);
    EXPECT_EQ(header, (PixelRect{0, 0, 800, 61}));
    EXPECT_EQ(heading, (PixelRect{0, 61, 800, 87}));
    // A whole-pixel shift moves every edge by that much, negative places included.
    for (double left : {-1204.8, -7.5, 0.0, 7.5, 1204.8}) {
        const PixelRect a = pixelRect(left, 0, 735, 15, 15, 15), b = pixelRect(left + 150, 0, 735, 15, 15, 15);
        EXPECT_EQ(b.left - a.left, 10) << left;
        EXPECT_EQ(b.width(), a.width()) << left;
    }
}

}  // namespace
}  // namespace sorvanel
