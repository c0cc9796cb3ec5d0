/*
 * Recomputes what a wipe cycle may look like and compares a live panel with it. The constructor
 * works out the radius of each step and the possible centres for one pair of factors. check() then
 * turns the panel's angle into a step and tests radius, centre, bubbles and cloth in that order,
 * returning a text for the first mismatch. Positions are derived from the panel's own centre and
 * radius, so those have to be checked first.
 */
#include "cycle_rules.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace sorvanel::bench {
namespace {

// Ties to even by the floating-point unit's own rounding, not by the control's code.
std::int16_t nearestEven(double x) {
    // nearbyint follows the current rounding mode, so it is set first: 3062.5 gives 3062.
    std::fesetround(FE_TONEAREST);
    return static_cast<std::int16_t>(std::nearbyint(x));
}

// Offsets from the wipe centre before scaling, and the first angle at which the bubble is hidden.
struct Bubble {
    double dx, dy;
    std::int16_t hiddenAt;
};
constexpr Bubble Bubbles[6] = {
    {-2495, -2390, 200}, {555, -1535, 240}, {3835, -1790, 280}, {4375, 1375, 310}, {3220, 4630, 360}, {-1160, 2740, 470},
};

std::string describe(const char* what, double actual, double expected) {
    return std::string(what) + " is " + std::to_string(actual) + ", the cycle has " + std::to_string(expected);
}

}  // namespace

CycleRules::CycleRules(float factorX, float factorY) : factorX_(factorX), factorY_(factorY) {
    radius_[0] = nearestEven(5000.0 * factorX);
    // Each radius starts from the rounded one before it, so rounding adds up. At factor 0.625 the
    // fifth is 2876, where a direct calculation gives 2875.
    for (int i = 1; i < Steps; ++i) radius_[i] = nearestEven(radius_[i - 1] - 100.0 * factorX);
    const float baseX = static_cast<float>(5000.0 * factorX), baseY = static_cast<float>(6335.0 * factorY);
    for (int k = 1; k <= 10; ++k) {
        centreX_[k - 1] = nearestEven(k * 759.0 * factorX + baseX);
        centreY_[k - 1] = nearestEven(k * 41.0 * factorY + baseY);
    }
}

std::string CycleRules::check(const Sorvanel& panel, HeadlessContainer& container, bool clothShown) const {
    const int step = (panel.WipeAngle - FirstAngle) / 10;
    // The lower bound needs its own test, because division truncates toward zero: 175 would give
    // step 0.
    if (panel.WipeAngle < FirstAngle || (panel.WipeAngle - FirstAngle) % 10 != 0 || step >= Steps)
        return "WipeAngle " + std::to_string(panel.WipeAngle) + " is no angle of the cycle";
    if (panel.WipeRadius != radius_[step]) return describe("WipeRadius", panel.WipeRadius, radius_[step]);
    if (std::find(centreX_.begin(), centreX_.end(), panel.WipeCenterX) == centreX_.end())
        return "WipeCenterX " + std::to_string(panel.WipeCenterX) + " is none of the ten centres";
    // The axes are checked separately, so X and Y may come from different k.
    if (std::find(centreY_.begin(), centreY_.end(), panel.WipeCenterY) == centreY_.end())
        return "WipeCenterY " + std::to_string(panel.WipeCenterY) + " is none of the ten centres";

    for (int i = 0; i < 6; ++i) {
        const ElementModel& b = container.model({ElementName::SauberBlasen, i});
        const std::string name = "SauberBlasen(" + std::to_string(i) + ")";
        const float left = static_cast<float>(panel.WipeCenterX + Bubbles[i].dx * factorX_);
        const float top = static_cast<float>(panel.WipeCenterY + Bubbles[i].dy * factorY_);
        if (b.left() != left) return describe((name + ".Left").c_str(), b.left(), left);
        if (b.top() != top) return describe((name + ".Top").c_str(), b.top(), top);
        if (b.visible() != (panel.WipeAngle < Bubbles[i].hiddenAt))
            return name + (b.visible() ? " is shown" : " is hidden") + " at angle " + std::to_string(panel.WipeAngle);
    }

    const ElementModel& cloth = container.model({ElementName::Lappen});
    // Positions are compared exactly, so 3.1428 is part of the rule; a closer pi would shift the
    // expected place.
    const double theta = panel.WipeAngle * 3.1428 / 180.0;
    const float left = static_cast<float>(std::cos(theta) * panel.WipeRadius + panel.WipeCenterX);
    const float top = static_cast<float>(std::sin(theta) * panel.WipeRadius + panel.WipeCenterY);
    if (cloth.left() != left) return describe("Lappen.Left", cloth.left(), left);
    if (cloth.top() != top) return describe("Lappen.Top", cloth.top(), top);
    if (cloth.visible() != clothShown) return std::string("Lappen is ") + (cloth.visible() ? "shown" : "hidden");
    return {};
}

}  // namespace sorvanel::bench
