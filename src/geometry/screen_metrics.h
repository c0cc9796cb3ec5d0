#pragma once

#include <cstdint>
#include <string>

namespace sorvanel {

// The scale of the host's screen against the 1280 x 1024 design, shared by every panel.
struct ScreenMetrics {
    std::int16_t Resolution = 0;
    std::string ResolutionText;
    float FactorX = 0;
    float FactorY = 0;
    float TwipsPerPixelX = 0;
    float TwipsPerPixelY = 0;
    bool Arabic = false;
};

}  // namespace sorvanel
