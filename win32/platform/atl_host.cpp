/*
 * Finds a control host library at the first request, initialises its window support and passes
 * each control on to its attach function. The search runs once per process and its outcome is
 * kept, including a failure, which every later call reports as ERROR_MOD_NOT_FOUND.
 */
#include "win32/platform/atl_host.h"

#include <initializer_list>

namespace sorvanel::win32 {

namespace {

using AxWinInit = BOOL(WINAPI*)();
using AxAttachControl = HRESULT(WINAPI*)(IUnknown*, HWND, IUnknown**);

// A module that did not load gives a null entry, so the caller need not test for it separately.
template <class F>
F entry(HMODULE module, const char* name) {
    return module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// Loaded once and kept: the host's window procedures live in it while any control is hosted.
struct ControlHost {
    AxAttachControl attach = nullptr;

    ControlHost() {
        for (const wchar_t* name : {L"atl.dll", L"atl100.dll"}) {
            HMODULE module = LoadLibraryW(name);
            auto init = entry<AxWinInit>(module, "AtlAxWinInit");
            attach = entry<AxAttachControl>(module, "AtlAxAttachControl");
            // Both entries must come from the same library, and init has to run before any control
            // is attached.
            if (init && attach) {
                init();
                return;
            }
            // Cleared before the library is freed, so that no pointer into an unloaded module is
            // left behind.
            attach = nullptr;
            if (module) FreeLibrary(module);
        }
    }
};

}  // namespace

HRESULT hostInWindow(IUnknown* control, HWND window, IUnknown** container) {
    *container = nullptr;
    static const ControlHost host;
    if (!host.attach) return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
    return host.attach(control, window, container);
}

}  // namespace sorvanel::win32
