/*
 * Adapts one element's font and position to the screen scale that HoleAufloesung left in
 * module.screen, so that must have run first. The correction factors come first, then the font
 * with its label and alignment handling, then a loop over the four measures. Steps run as separate
 * reported statements, so one that fails does not keep the later ones from being tried while the
 * call lasts.
 */
#include <cmath>

#include "automation/conversions.h"
#include "automation/failure.h"
#include "automation/numbers.h"
#include "automation/text.h"
#include "errors/reporting.h"
#include "geometry/mglobal.h"
#include "module.h"

namespace sorvanel {
namespace {

constexpr std::string_view LanguageLabelClass = "VWSINDEX";

// One row of the placement loop: a member's name, the caller's explicit value for it, and the
// scale of its direction.
struct Axis {
    const char* member;
    float& argument;
    float factor;
    float& correction;
    float twipsPerPixel;
};

}  // namespace

void PosObjekt(Module& module, Dispatch*& Element, float& Height, float& Left, float& Top, float& Width,
               bool& ScaleFont, std::int16_t& MinFontSize, std::int16_t& DesignResolution,
               std::int16_t& DesignTwipsPerPixelX, std::int16_t& DesignTwipsPerPixelY, bool& NoMirror) {
    Reporting proc(module, "PosObjekt");
    const ScreenMetrics& s = module.screen;
    // A null Element fails inside the statement that touches it, and so is reported instead of
    // dereferenced.
    auto element = [&]() -> Dispatch& {
        if (!Element) throw failure(err::ObjectNotSet);
        return *Element;
    };
    float CorrectionX = 0;
    float CorrectionY = 0;
    std::int16_t FontSize = 0;

    proc.statement([&] {
        // The screen's twips per pixel squared over the design's: 12 against 15 gives 144 / 15 =
        // 9.6. With a design value of 0 the correction stays 0, and the rescaling that divides by
        // it fails too.
        CorrectionX = toSingle(divide(double{s.TwipsPerPixelX} * s.TwipsPerPixelX, DesignTwipsPerPixelX));
    });
    proc.statement([&] {
        CorrectionY = toSingle(divide(double{s.TwipsPerPixelY} * s.TwipsPerPixelY, DesignTwipsPerPixelY));
    });

    if (proc.condition([&] { return ScaleFont; })) {
        proc.statement([&] { FontSize = nearestEven16(toDouble(getPath(element(), "Font.Size"))); });
        if (proc.condition([&] { return s.Resolution != DesignResolution; })) {
            // Scales the element's own size, not the rounded one above. Size 9 at factor 0.75 is
            // 6.75, so 6, which a minimum of 8 then raises to 8.
            proc.statement([&] { FontSize = floor16(s.FactorY * toDouble(getPath(element(), "Font.Size"))); });
            if (proc.condition([&] { return FontSize < MinFontSize; }))
                proc.statement([&] { FontSize = MinFontSize; });
        }
        if (proc.condition([&] { return upperCase(element().className()) == LanguageLabelClass; })) {
            proc.statement([&] { element().put("FontClass", numberText(std::int32_t{FontSize}) + "LSU"); });
            if (proc.condition([&] { return !NoMirror && s.Arabic; })) {
                // Each comparison reads the alignment afresh, all three of them.
                auto alignmentIs = [&](double a) { return toDouble(element().get("Alignment")) == a; };
                // Alignments 0, 1 and 2 become 3, 4 and 5. A shifted value no longer matches, so a
                // second pass does not shift it again.
                if (proc.condition([&] {
                        bool left = alignmentIs(0), right = alignmentIs(1), centre = alignmentIs(2);
                        return left || right || centre;
                    }))
                    proc.statement([&] {
                        element().put("Alignment", add16(toInteger(element().get("Alignment")), 3));
                    });
            }
        } else {
            proc.statement([&] { putPath(element(), "Font.Size", FontSize); });
        }
    }

    Axis axes[] = {
        {"Height", Height, s.FactorY, CorrectionY, s.TwipsPerPixelY},
        {"Left", Left, s.FactorX, CorrectionX, s.TwipsPerPixelX},
        {"Top", Top, s.FactorY, CorrectionY, s.TwipsPerPixelY},
        {"Width", Width, s.FactorX, CorrectionX, s.TwipsPerPixelX},
    };
    for (Axis& a : axes) {
        if (proc.condition([&] { return a.argument != 0; })) {
            proc.statement([&] { element().put(a.member, a.argument); });
        } else if (proc.condition([&] { return s.Resolution != DesignResolution; })) {
            proc.statement([&] {
                double current = toDouble(element().get(a.member));
                // Flooring to whole pixels keeps the result on the pixel grid. With 12 twips per
                // pixel, correction 9.6 and factor 0.625, 1000 twips give 625 / 9.6 = 65.1, so 65
                // pixels or 780 twips.
                double pixels = floorChecked(divide(a.factor * current, a.correction));
                element().put(a.member, toSingle(a.twipsPerPixel * pixels));
            });
        }
    }

    // Element is the caller's own pointer; clearing it outside the statements makes it happen even
    // once the call has ended.
    Element = nullptr;
}

}  // namespace sorvanel
