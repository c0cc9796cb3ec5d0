#pragma once

#include <windows.h>
#include <oleidl.h>

namespace sorvanel::win32 {

// How the control wants to be treated by its container, for the registry and GetMiscStatus.
inline constexpr DWORD ControlMiscStatus = OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE |
                                           OLEMISC_INSIDEOUT | OLEMISC_ACTIVATEWHENVISIBLE |
                                           OLEMISC_SETCLIENTSITEFIRST;

}  // namespace sorvanel::win32
