#pragma once

#include <windows.h>
#include <oaidl.h>

namespace sorvanel::win32::com {

namespace detail {

inline bool danglingReference(const VARIANT& v) {
    if ((V_VT(&v) & VT_BYREF) == 0) return false;
    if (V_BYREF(&v) == nullptr) return true;
    return V_VT(&v) == (VT_BYREF | VT_VARIANT) && danglingReference(*V_VARIANTREF(&v));
}

}  // namespace detail

// Whether a caller's arguments can be read at all, before anything reads them: the
// system's dispatcher follows every pointer in them unchecked. On a reference to
// nothing, argError (when given) names the argument by its index in rgvarg.
inline HRESULT readableArguments(const DISPPARAMS* params, UINT* argError) {
    if (params == nullptr) return S_OK;
    if (params->cArgs > 0 && params->rgvarg == nullptr) return E_INVALIDARG;
    if (params->cNamedArgs > params->cArgs) return E_INVALIDARG;
    if (params->cNamedArgs > 0 && params->rgdispidNamedArgs == nullptr) return E_INVALIDARG;
    for (UINT i = 0; i < params->cArgs; ++i) {
        if (!detail::danglingReference(params->rgvarg[i])) continue;
        if (argError) *argError = i;
        return DISP_E_TYPEMISMATCH;
    }
    return S_OK;
}

}  // namespace sorvanel::win32::com
