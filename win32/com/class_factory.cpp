/*
 * Creates controls for COM clients and lets them hold the module in memory through a lock count.
 */
#include "win32/com/class_factory.h"

#include "win32/control/control.h"

using sorvanel::win32::Control;

namespace sorvanel::win32::com {

STDMETHODIMP ClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    Control* control = Control::create();
    if (control == nullptr) return E_OUTOFMEMORY;
    control->initialize();
    const HRESULT hr = control->QueryInterface(iid, out);
    // Drops the reference from create: after a successful query the caller's is the one that
    // remains, after a failed one the control goes away here.
    control->Release();
    return hr;
}

STDMETHODIMP ClassFactory::LockServer(BOOL lock) {
    if (lock) {
        ModuleState::lock();
    } else {
        ModuleState::unlock();
    }
    return S_OK;
}

}  // namespace sorvanel::win32::com
