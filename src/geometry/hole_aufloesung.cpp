/*
 * Works out how far the panel must shrink from its design size to suit the host's resolution.
 * HoleAufloesung does it for the running module, one reported statement at a time, and leaves the
 * results in module.screen, where PosObjekt reads them. panelExtent does the same sum for a given
 * number without a module, so both must keep using the same factor functions and the same width
 * rule.
 */
#include "automation/conversions.h"
#include "automation/numbers.h"
#include "errors/reporting.h"
#include "geometry/mglobal.h"
#include "module.h"

namespace sorvanel {
namespace {

// The screen height for the resolution in use; a width between the known ones
// gets the 4:3 height so that no panel is ever sized to a height of 0.
double screenHeightFor(std::int16_t resolution) {
    std::int16_t known = designHeightFor(resolution);
    // A width of 1152 is not in the table and gets 1152 * 3 / 4 = 864.
    return known != 0 ? known : resolution * 3.0 / 4.0;
}

}  // namespace

float resolutionFactorX(std::int16_t resolution, std::int16_t designWidth) {
    return toSingle(divide(resolution, designWidth));
}

float resolutionFactorY(std::int16_t resolution, std::int16_t designHeight) {
    return toSingle(divide(screenHeightFor(resolution), designHeight));
}

PanelExtent panelExtent(std::int32_t hostResolution) {
    constexpr std::int16_t design = panel_design::Resolution;
    PanelExtent e{};
    // The cast cannot overflow, because a value kept here lies between 800 and the design width.
    e.resolution = takesDesignWidth(hostResolution, design) ? design : static_cast<std::int16_t>(hostResolution);
    e.factorX = resolutionFactorX(e.resolution, design);
    // At 800 the factors differ: 800 / 1280 = 0.625 across, but 600 / 1024 = 0.586 down.
    e.factorY = resolutionFactorY(e.resolution, designHeightFor(design));
    e.width = panelWidthAt(e.factorX);
    e.height = panelHeightAt(e.factorY);
    return e;
}

std::int16_t designHeightFor(std::int16_t width) {
    switch (width) {
    case 800: return 600;
    case 1024: return 768;
    case 1280: return 1024;
    default: return 0;
    }
}

void HoleAufloesung(Module& module, std::int16_t& DesignWidth) {
    Reporting proc(module, "HoleAufloesung");
    ScreenMetrics& s = module.screen;
    std::int16_t DesignHeight = 0;

    proc.statement([&] { DesignHeight = designHeightFor(DesignWidth); });
    proc.statement([&] { s.Resolution = toInteger(module.parameterService().GetParameter(param::Resolution)); });
    // This also covers a parameter that could not be read on a first run: Resolution is then still
    // 0, below 800, and becomes the design width.
    if (proc.condition([&] { return takesDesignWidth(s.Resolution, DesignWidth); }))
        proc.statement([&] { s.Resolution = DesignWidth; });
    proc.statement([&] { s.ResolutionText = numberText(std::int32_t{s.Resolution}); });
    proc.statement([&] { s.TwipsPerPixelX = module.platform.twipsPerPixelX(); });
    proc.statement([&] { s.TwipsPerPixelY = module.platform.twipsPerPixelY(); });
    proc.statement([&] { s.FactorX = resolutionFactorX(s.Resolution, DesignWidth); });
    proc.statement([&] { s.FactorY = resolutionFactorY(s.Resolution, DesignHeight); });
    proc.statement([&] { s.Arabic = toBoolean(module.parameterService().GetParameter(param::Arabic)); });
}

}  // namespace sorvanel
