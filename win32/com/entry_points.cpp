// The entry points of a self-registering in-process server, for the classes of thisServer().

#include <windows.h>
#include <objbase.h>

#include "win32/com/module_state.h"
#include "win32/com/registration.h"
#include "win32/com/server.h"

using sorvanel::win32::ModuleState;
using sorvanel::win32::com::thisServer;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        ModuleState::setInstance(instance);
        DisableThreadLibraryCalls(instance);
    }
    // Unloaded while the process goes on: a later load registers its window classes afresh.
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) thisServer().unloaded();
    return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    for (const auto& c : thisServer().classes)
        if (IsEqualCLSID(clsid, c.clsid)) return c.classObject(iid, out);
    return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() { return ModuleState::canUnload() ? S_OK : S_FALSE; }

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() { return sorvanel::win32::com::registerServer(thisServer()); }

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() {
    return sorvanel::win32::com::unregisterServer(thisServer());
}
