/*
 * Paints the panel's background: a bitmap chosen by resolution when the host parameter asks for
 * it, otherwise a raised frame. paintBackground works out the frame's corners and calls Rahmen
 * through public_, so a wrapper set by the platform gets this call too.
 */
#include "automation/conversions.h"
#include "automation/numbers.h"
#include "errors/reporting.h"
#include "geometry/mglobal.h"
#include "module.h"
#include "panel/sorvanel.h"

namespace sorvanel {

void Sorvanel::paintBackground(Reporting& proc) {
    const ScreenMetrics& s = module_.screen;
    proc.statement([&] { UserControl().setAutoRedraw(true); });
    if (proc.condition([&] {
            Variant wanted = module_.parameterService().GetParameter(param::BackgroundPicture);
            // A null parameter counts as no and is tested first, so it does not reach toBoolean.
            return !wanted.isNull() && toBoolean(wanted);
        })) {
        proc.statement([&] { UserControl().setPicture(HoleBild(module_, "standard\\service_" + s.ResolutionText + ".bmp")); });
    } else {
        proc.statement([&] {
            Variant X2 = UserControl().width();
            std::int16_t Y2 = nearestEven16(13695.0 * s.FactorY);
            Variant Y1 = 2235 * s.FactorY;
            Variant X1 = std::int16_t{0};
            public_->Rahmen(X1, Y1, X2, Y2);
        });
    }
    proc.statement([&] { UserControl().setAutoRedraw(false); });
}

// The raised look comes from white edges above and on the left, grey ones below and on the right.
// The insets are fixed twips that no factor scales: with X2 at 19200 the right edge's lines stand
// at 19185 and 19170.
void Sorvanel::Rahmen(Variant& X1, Variant& Y1, Variant& X2, std::int16_t& Y2) {
    Reporting proc(module_, "Rahmen");
    using panel_design::Grey;
    using panel_design::White;
    // The inset is added to the argument's value before the sum becomes a single.
    auto at = [](const Variant& v, double inset = 0) { return toSingle(toDouble(v) + inset); };

    proc.statement([&] { UserControl().box(at(X1), at(Y1), at(X2), at(Y1, 15), White); });
    proc.statement([&] { UserControl().box(at(X1), sub16(Y2, 15), at(X2), Y2, Grey); });
    proc.statement([&] { UserControl().line(at(X1), at(Y1), at(X1), Y2, White); });
    proc.statement([&] { UserControl().line(at(X1, 15), at(Y1), at(X1, 15), sub16(Y2, 15), White); });
    proc.statement([&] { UserControl().line(at(X2, -15), at(Y1, 15), at(X2, -15), Y2, Grey); });
    // Starts 15 twips below the line beside it, which steps the corner.
    proc.statement([&] { UserControl().line(at(X2, -30), at(Y1, 30), at(X2, -30), Y2, Grey); });
}

}  // namespace sorvanel
