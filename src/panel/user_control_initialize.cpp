/*
 * Builds the panel's starting state and shuts it down. Initialization publishes the control's
 * name, reads the machine number, then refreshes the screen factors, on which the sizing, placing
 * and painting that follow depend; cloth and bubbles end up hidden until the animation runs.
 * Termination stops both timers before closing the error messenger.
 */
#include "automation/conversions.h"
#include "automation/numbers.h"
#include "errors/reporting.h"
#include "geometry/mglobal.h"
#include "module.h"
#include "panel/sorvanel.h"

namespace sorvanel {

// The cast gives null for a container that is not an ElementSet; the typed accessors then go
// through the container's own lookups.
Sorvanel::Sorvanel(Module& module, Container& container)
    : module_(module), container_(container), elements_(dynamic_cast<ElementSet*>(&container)) {}

Image& Sorvanel::containerImage(ElementId id) { return container_.image(id); }
Label& Sorvanel::containerLabel(ElementId id) { return container_.label(id); }
Timer& Sorvanel::containerTimer(ElementId id) { return container_.timer(id); }

void Sorvanel::UserControl_Initialize() {
    Reporting proc(module_, "UserControl_Initialize");
    const ScreenMetrics& s = module_.screen;

    // Kept as a member because UserControl_Show builds the INI path from it.
    OcxName = HoleOCXNamen(module_);
    proc.statement([&] {
        Variant name(OcxName);
        module_.parameterService().SetParameter(param::OcxName, name);
    });
    proc.statement([&] { MachineNumber = toByte(module_.parameterService().GetParameter(param::CurrentMachine)); });
    proc.statement([&] { Countdown().setVisible(false); });
    proc.statement([&] { setKeyCode(11, 10000); });
    proc.statement([&] { CountdownValue = 3; });
    // Reads the factors an earlier panel left; the first animation step replaces the value.
    proc.statement([&] { WipeRadius = nearestEven16(5000.0 * s.FactorX); });
    // Lies past the cycle's end at 550, so the first step (1010) starts a new cycle and picks a
    // centre.
    proc.statement([&] { WipeAngle = 1000; });
    proc.statement([&] {
        std::int16_t designWidth = panel_design::Resolution;
        HoleAufloesung(module_, designWidth);
    });
    proc.statement([&] { UserControl().setWidth(panelWidthAt(s.FactorX)); });
    proc.statement([&] { UserControl().setHeight(panelHeightAt(s.FactorY)); });
    placeElements(proc);
    proc.statement([&] { Lappen().setVisible(false); });
    paintBackground(proc);
    for (int i = 0; i < panel_design::BubbleCount; ++i)
        proc.statement([&] { SauberBlasen(i).setVisible(false); });
}

void Sorvanel::UserControl_Terminate() {
    Reporting proc(module_, "UserControl_Terminate");
    proc.statement([&] { CountdownTimer().setEnabled(false); });
    proc.statement([&] { TimerLappen().setEnabled(false); });
    proc.statement([&] { CloseErrorMessenger(module_); });
}

}  // namespace sorvanel
