/*
 * Answers a resize by setting the panel's size again from the current screen factors, whatever
 * size the container has given it.
 */
#include "errors/reporting.h"
#include "geometry/mglobal.h"
#include "module.h"
#include "panel/sorvanel.h"

namespace sorvanel {

void Sorvanel::UserControl_Resize() {
    Reporting proc(module_, "UserControl_Resize");
    const ScreenMetrics& s = module_.screen;
    proc.statement([&] { UserControl().setWidth(panelWidthAt(s.FactorX)); });
    proc.statement([&] { UserControl().setHeight(panelHeightAt(s.FactorY)); });
}

}  // namespace sorvanel
