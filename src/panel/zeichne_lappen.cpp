#include <array>
#include <cmath>

#include "automation/numbers.h"
#include "errors/reporting.h"
#include "module.h"
#include "panel/sorvanel.h"

namespace sorvanel {
namespace {

struct BubbleOffset {
    double dx, dy;          // design twips from the centre, scaled by FactorX and FactorY
    std::int16_t wipedAt;   // the angle at which the cloth wipes it away
};

constexpr BubbleOffset Bubbles[panel_design::BubbleCount] = {
    {-2495, -2390, 200}, {555, -1535, 240}, {3835, -1790, 280},
    {4375, 1375, 310},   {3220, 4630, 360}, {-1160, 2740, 470},
};

// Not pi: the scale the animation has always used.
constexpr double AngleScale = 3.1428;

// cos θ and sin θ of the cloth's angle, θ = angle × 3.1428 / 180 (the multiplication first).
struct Direction {
    double cos, sin;
};

Direction directionAt(std::int16_t angle) {
    auto compute = [](std::int16_t a) {
        const double theta = checkFinite(a * AngleScale / 180.0);
        return Direction{std::cos(theta), std::sin(theta)};
    };
    // Every step places the cloth at one of the 38 angles of a cycle: those are computed
    // once, by the very same calls, and cost a step nothing after that.
    constexpr std::int16_t First = 180, Last = 550, Step = 10;
    static const auto cycle = [&] {
        std::array<Direction, (Last - First) / Step + 1> d{};
        for (std::size_t i = 0; i < d.size(); ++i) d[i] = compute(static_cast<std::int16_t>(First + Step * i));
        return d;
    }();
    if (angle >= First && angle <= Last && (angle - First) % Step == 0)
        return cycle[static_cast<std::size_t>((angle - First) / Step)];
    return compute(angle);
}

}  // namespace

void Sorvanel::TimerLappen_Timer() {
    Reporting proc(module_, "TimerLappen_Timer");
    proc.statement([&] { public_->ZeichneLappen(); });
}

void Sorvanel::ZeichneLappen() {
    Reporting proc(module_, "ZeichneLappen");
    const ScreenMetrics& s = module_.screen;

    proc.statement([&] { WipeAngle = add16(WipeAngle, 10); });
    proc.statement([&] { WipeRadius = nearestEven16(WipeRadius - 100.0 * s.FactorX); });

    if (proc.condition([&] { return WipeAngle > 550; })) {
        float r = 0, base = 0;
        double slot = 0;
        proc.statement([&] { Lappen().setVisible(false); });
        proc.statement([&] { WipeAngle = 180; });
        proc.statement([&] { WipeRadius = nearestEven16(5000.0 * s.FactorX); });

        proc.statement([&] { r = module_.platform.random(); });
        proc.statement([&] { base = toSingle(5000.0 * s.FactorX); });
        proc.statement([&] { slot = floorChecked(10.0 * r + 1.0); });
        proc.statement([&] { WipeCenterX = nearestEven16(slot * 759.0 * s.FactorX + base); });

        proc.statement([&] { r = module_.platform.random(); });
        proc.statement([&] { base = toSingle(6335.0 * s.FactorY); });
        proc.statement([&] { slot = floorChecked(10.0 * r + 1.0); });
        proc.statement([&] { WipeCenterY = nearestEven16(slot * 41.0 * s.FactorY + base); });

        for (int i = 0; i < panel_design::BubbleCount; ++i) {
            const BubbleOffset& b = Bubbles[i];
            proc.statement([&] { SauberBlasen(i).setLeft(toSingle(WipeCenterX + b.dx * s.FactorX)); });
            proc.statement([&] { SauberBlasen(i).setTop(toSingle(WipeCenterY + b.dy * s.FactorY)); });
            proc.statement([&] { SauberBlasen(i).setVisible(true); });
        }
    }

    if (auto angle = proc.selector([&] { return WipeAngle; })) {
        for (int i = 0; i < panel_design::BubbleCount; ++i)
            if (*angle == Bubbles[i].wipedAt) proc.statement([&] { SauberBlasen(i).setVisible(false); });
    }

    Direction theta{1, 0};  // θ = 0 when it cannot be computed
    proc.statement([&] { theta = directionAt(WipeAngle); });
    proc.statement([&] { Lappen().setLeft(toSingle(theta.cos * WipeRadius + WipeCenterX)); });
    proc.statement([&] { Lappen().setTop(toSingle(theta.sin * WipeRadius + WipeCenterY)); });
    proc.statement([&] { Lappen().setVisible(true); });
}

}  // namespace sorvanel
