#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "headless/headless.h"

namespace sorvanel::bench {

// What a wipe cycle allows, worked out from its rules alone for one pair of factors:
// the 38 angles with the radius each one has, the ten centres per axis, where the
// bubbles sit and which of them are still shown, and where the cloth is.
class CycleRules {
public:
    CycleRules(float factorX, float factorY);

    // Empty when the panel's angle, radius and centre and its cloth and bubbles are what a
    // step at that angle leaves behind; otherwise what is wrong. clothShown: whether the
    // cloth should be visible (it is hidden while the exit key is held).
    std::string check(const Sorvanel& panel, HeadlessContainer& container, bool clothShown) const;

    static constexpr int Steps = 38;
    static constexpr std::int16_t FirstAngle = 180;

private:
    float factorX_, factorY_;
    std::array<std::int16_t, Steps> radius_{};
    std::array<std::int16_t, 10> centreX_{}, centreY_{};
};

}  // namespace sorvanel::bench
