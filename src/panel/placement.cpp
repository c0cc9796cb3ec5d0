/*
 * Fits the panel's elements to the current screen, handing each to PosObjekt in a statement of its
 * own. The factors in module_.screen must be up to date before it runs.
 */
#include "errors/reporting.h"
#include "geometry/mglobal.h"
#include "module.h"
#include "panel/sorvanel.h"

namespace sorvanel {

void Sorvanel::placeElements(Reporting& proc) {
    const ScreenMetrics& s = module_.screen;
    // A zero stands for the element's stored design value, rescaled.
    auto place = [&](ElementId id, float height, float left, float top, float width, bool scaleFont) {
        proc.statement([&] {
            Dispatch* element = &container_.element(id);
            std::int16_t minFontSize = 8, designResolution = 1280, designTwipsX = 15, designTwipsY = 15;
            bool noMirror = false;
            PosObjekt(module_, element, height, left, top, width, scaleFont, minFontSize, designResolution,
                      designTwipsX, designTwipsY, noMirror);
        });
    };
    // The two bars get explicit sizes: with FactorY at 0.75 the footer is 1215 high at 10305 and
    // ends at 11520, three quarters of the 15360 design height.
    place({ElementName::Fußzeile}, 1620 * s.FactorY, 0, 13740 * s.FactorY, 19200 * s.FactorX, false);
    place({ElementName::Header}, 1560 * s.FactorY, 0, 0, 19200 * s.FactorX, false);
    // Only the two text elements have their font scaled.
    place({ElementName::Überschrift}, 0, 0, 0, 0, true);
    place({ElementName::Countdown}, 0, 0, 0, 0, true);
    place({ElementName::Lappen}, 0, 0, 0, 0, false);
    for (int i = 0; i < panel_design::BubbleCount; ++i) place({ElementName::SauberBlasen, i}, 0, 0, 0, 0, false);
}

}  // namespace sorvanel
