#include "panel/panel_call.h"

#include "ini/mservice.h"

namespace sorvanel {

PanelCall::PanelCall(Module& module, const bool& ended)
    : module_(module), ended_(ended), outer_(module.callEnded), iniWasOpen_(module.ini.IsOpen) {
    module.callEnded = &ended;
}

PanelCall::~PanelCall() {
    module_.callEnded = outer_;
    // The show that opened it did not get to its CloseIni; the next show must read its file afresh.
    if (ended_ && !iniWasOpen_ && module_.ini.IsOpen) CloseIni(module_);
}

}  // namespace sorvanel
