#pragma once

#include <windows.h>
#include <oaidl.h>

#include "win32/com/dual_object.h"

namespace sorvanel::kit {

// The kit's type library and the descriptions in it: a dual interface's method table by
// its identifier, a class by its identifier. Borrowed; null when the library cannot load.
ITypeLib* typeLibrary();
ITypeInfo* methodsOf(REFIID iid);
ITypeInfo* typeInfoOf(REFGUID guid);

// IDispatch of a dual interface answered through its description.
HRESULT dispatchTypeInfo(REFIID iid, UINT index, ITypeInfo** info);
HRESULT dispatchNames(REFIID iid, LPOLESTR* names, UINT count, DISPID* ids);
HRESULT dispatchInvoke(void* face, REFIID iid, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                       EXCEPINFO* exception, UINT* argError);

// Base, whose interfaces include the dual interface Face, with Face's IDispatch answered
// through its description in the kit's type library.
template <class Base, class Face>
class Described : public Base {
public:
    using Base::Base;

    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 1;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
        return dispatchTypeInfo(__uuidof(Face), index, info);
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        return dispatchNames(__uuidof(Face), names, count, ids);
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argError) override {
        return dispatchInvoke(static_cast<Face*>(this), __uuidof(Face), id, flags, params, result, exception,
                              argError);
    }
};

// A kit object reached by name: its IDispatch is its dual interface Face.
template <class Derived, class Face>
using LateBound = Described<win32::com::DualObject<Derived, Face>, Face>;

}  // namespace sorvanel::kit
