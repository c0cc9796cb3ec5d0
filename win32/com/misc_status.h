#pragma once

#include <windows.h>
#include <oleidl.h>

namespace sorvanel::win32 {

// How a control of this project, the panel or a stand-in of the kit, wants its container to treat it,
// for the registry and GetMiscStatus.
inline constexpr DWORD ControlMiscStatus = OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE |
                                           OLEMISC_INSIDEOUT | OLEMISC_ACTIVATEWHENVISIBLE |
                                           OLEMISC_SETCLIENTSITEFIRST;

}  // namespace sorvanel::win32
