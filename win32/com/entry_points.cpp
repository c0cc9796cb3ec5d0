// The four entry points of a self-registering in-process server.

#include <windows.h>
#include <objbase.h>

#include "win32/com/class_factory.h"
#include "win32/com/guids.h"
#include "win32/com/module_state.h"
#include "win32/com/registration.h"
#include "win32/platform/panel_view.h"

using sorvanel::win32::ModuleState;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        ModuleState::setInstance(instance);
        DisableThreadLibraryCalls(instance);
    }
    // Unloaded while the process goes on: a later load registers the window classes afresh.
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        sorvanel::win32::unregisterWindowClass();
        sorvanel::win32::unregisterOutsideControlClass();
    }
    return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!IsEqualCLSID(clsid, CLSID_Sorvanel)) return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = sorvanel::win32::com::ClassFactory::create();
    if (factory == nullptr) return E_OUTOFMEMORY;
    const HRESULT hr = factory->QueryInterface(iid, out);
    factory->Release();
    return hr;
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() { return ModuleState::canUnload() ? S_OK : S_FALSE; }

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() { return sorvanel::win32::registerServer(); }

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() { return sorvanel::win32::unregisterServer(); }
