#pragma once

#include <windows.h>
#include <unknwn.h>

namespace sorvanel::win32 {

// Hosts a created ActiveX control in a window of ours with the system's control host
// (atl.dll, which every Windows has, or else atl100.dll): the host subclasses the window,
// becomes the control's site, activates it in place and keeps it sized to the window.
// container receives the host's site object, which must be released only after the
// window is destroyed.
HRESULT hostInWindow(IUnknown* control, HWND window, IUnknown** container);

}  // namespace sorvanel::win32
