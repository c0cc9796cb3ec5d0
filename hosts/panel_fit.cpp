/*
 * Picks the panel's resolution by trying panel sizes in pixels on the caller's fits, the one asked
 * for first.
 */
#include "hosts/panel_fit.h"

#include "geometry/mglobal.h"

namespace sorvanel {

ScreenFit fitPanel(std::optional<std::int32_t> asked, float twipsPerPixelX, float twipsPerPixelY,
                   const std::function<bool(PixelSize)>& fits) {
    const auto fitsAt = [&](std::int32_t r) { return fits(panelExtent(r).pixels(twipsPerPixelX, twipsPerPixelY)); };
    ScreenFit f;
    if (asked && fitsAt(*asked)) {
        f.resolution = *asked;
        f.fits = true;
        return f;
    }
    for (std::int32_t r : Resolutions)
        if (fitsAt(r)) {
            f.largestFitting = r;
            break;
        }
    // Asked for 1280 with room for 1024, this keeps 1280, fits stays false and largestFitting
    // holds 1024.
    f.resolution = asked ? *asked : f.largestFitting.value_or(800);
    f.fits = !asked && f.largestFitting;
    return f;
}

}  // namespace sorvanel
