#pragma once

#include <windows.h>
#include <unknwn.h>

#include "win32/com/object.h"

namespace sorvanel::win32::com {

// Hands out new objects of class T, each initialized before the caller sees it but only
// once it has the interface asked for; its locks keep the module loaded.
template <class T>
class ClassFactory final : public Object<ClassFactory<T>, IClassFactory> {
public:
    static const auto& interfaces() {
        static constexpr InterfaceEntry table[] = {expose<ClassFactory, IClassFactory>()};
        return table;
    }

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        T* object = T::create();
        if (object == nullptr) return E_OUTOFMEMORY;
        const HRESULT hr = object->QueryInterface(iid, out);
        if (SUCCEEDED(hr)) object->initialize();
        object->Release();
        return hr;
    }

    STDMETHODIMP LockServer(BOOL lock) override {
        if (lock) {
            ModuleState::lock();
        } else {
            ModuleState::unlock();
        }
        return S_OK;
    }
};

// DllGetClassObject's answer for class T: a new factory, asked for iid.
template <class T>
HRESULT classObject(REFIID iid, void** out) {
    auto* factory = ClassFactory<T>::create();
    if (factory == nullptr) return E_OUTOFMEMORY;
    const HRESULT hr = factory->QueryInterface(iid, out);
    factory->Release();
    return hr;
}

}  // namespace sorvanel::win32::com
