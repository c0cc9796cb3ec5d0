#pragma once

#include "module.h"

namespace sorvanel {

// One call of a platform into a panel from outside it: an event, a method, a tick, a show.
// The container may let the panel go from inside a callback of the call (a report, a host
// function) and set `ended` there; from then on the call does nothing more: no statement of
// its procedures, the panel's or the module's, runs or reports, and an INI file the call
// opened is closed as the call returns. Calls nest, since a callback may call another panel:
// the innermost one decides, and the one around it goes on when it returns.
class PanelCall {
public:
    PanelCall(Module& module, const bool& ended);
    ~PanelCall();
    PanelCall(const PanelCall&) = delete;
    PanelCall& operator=(const PanelCall&) = delete;

private:
    Module& module_;
    const bool& ended_;
    const bool* outer_;
    bool iniWasOpen_;
};

}  // namespace sorvanel
