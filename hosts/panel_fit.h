#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/pixels.h"

namespace sorvanel {

// The resolutions a host may have, largest first.
inline constexpr std::int32_t Resolutions[] = {1280, 1024, 800};

// Which resolution the panel runs at, and whether its panel fits the room it has.
struct ScreenFit {
    std::int32_t resolution = 800;
    bool fits = false;
    std::optional<std::int32_t> largestFitting;  // where asked for: none when not even 800 fits
};

// asked is the host's resolution where one was given; without it the largest whose panel fits
// is taken, or 800 where none does. fits is asked of the panel's size in pixels on a screen of
// so many twips per pixel, and of the largest only where it is needed: no resolution, or one
// that does not fit.
ScreenFit fitPanel(std::optional<std::int32_t> asked, float twipsPerPixelX, float twipsPerPixelY,
                   const std::function<bool(PixelSize)>& fits);

}  // namespace sorvanel
