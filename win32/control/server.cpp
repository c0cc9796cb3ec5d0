// The control's in-process server: the one class Sorvanel and its type library.

#include "win32/com/class_factory.h"
#include "win32/com/guids.h"
#include "win32/com/server.h"
#include "win32/control/control.h"
#include "win32/platform/outside_control.h"
#include "win32/platform/panel_view.h"

namespace sorvanel::win32::com {

namespace {

const ServerClass Classes[] = {
    {CLSID_Sorvanel, ClassName, ProgId, classObject<Control>, true, ToolboxBitmapId},
};

void unloaded() {
    unregisterWindowClass();
    unregisterOutsideControlClass();
}

}  // namespace

const Server& thisServer() {
    static const Server server{Classes, {LIBID_XSorvanel, TypeLibMajor, TypeLibMinor, TypeLibLocale}, unloaded};
    return server;
}

}  // namespace sorvanel::win32::com
