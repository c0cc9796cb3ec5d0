#pragma once

#include <windows.h>
#include <oaidl.h>

namespace sorvanel::win32::com {

// IDispatch's type information answers of an object that describes itself to nobody:
// Base is the object's Object<...>, whose interface derives from IDispatch.
template <class Base>
class NoTypeInfo : public Base {
public:
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info) *info = nullptr;
        return E_NOTIMPL;
    }
};

}  // namespace sorvanel::win32::com
