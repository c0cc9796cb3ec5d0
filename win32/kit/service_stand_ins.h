#pragma once

#include <windows.h>
#include <oaidl.h>

#include <map>
#include <string>

#include "win32/com/dual_object.h"
#include "win32/com/no_type_info.h"
#include "host_h.h"
#include "kit_h.h"
#include "win32/kit/kit_type_library.h"

// The host's three components as the kit provides them.
namespace sorvanel::kit {

// The message the host service posts to its thread after ExecuteFunction, with the
// function's number as WPARAM, so that a container can act on it (leave the screen).
UINT functionExecutedMessage();

// The early-bound services need no late binding.
template <class Derived, class I>
class EarlyBound : public win32::com::NoTypeInfo<win32::com::DualObject<Derived, I>> {
public:
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
};

// Answers from SorvanelKit.parameters, read afresh at every call; what the control sets
// is kept by the object and answered from then on.
class ParameterServiceStandIn final : public EarlyBound<ParameterServiceStandIn, IParameterService> {
public:
    STDMETHODIMP SetParameter(BSTR name, VARIANT* value, short* result) override;
    STDMETHODIMP GetParameter(BSTR name, VARIANT* value) override;

private:
    std::map<std::wstring, std::wstring> set_;
};

// Resolves names into SorvanelKit.files and records the functions it is asked to execute.
class HostServiceStandIn final : public EarlyBound<HostServiceStandIn, IHostService> {
public:
    STDMETHODIMP ExecuteFunction(long number) override;
    STDMETHODIMP FunctionEnabled(long number, VARIANT_BOOL* enabled) override;
    STDMETHODIMP FunctionText(long number, BSTR* text) override;
    STDMETHODIMP CurrentScreen(BSTR* name) override;
    STDMETHODIMP LanguageCode(long* code) override;
    STDMETHODIMP ResolveFileName(BSTR name, BSTR* full) override;
};

// Records each report and each CloseMe; reached by name.
class ErrorMessengerStandIn final : public LateBound<ErrorMessengerStandIn, _ErrorMessenger> {
public:
    STDMETHODIMP ErrMessage(double* number, BSTR* description, BSTR* source, BSTR* procedure,
                            VARIANT_BOOL firstReport) override;
    STDMETHODIMP CloseMe() override;
};

}  // namespace sorvanel::kit
