/*
 * Answers a control's calls to its host's services out of the kit's parameters and files, and
 * leaves a line of text through record for the calls that set, fetch, resolve, execute or report
 * something. Parameter values travel as text: a value that is set goes into a map, which is
 * searched before the kit's parameters. Executing a function runs nothing here; it posts a message
 * to the calling thread, whose message loop has to pick it up. A null pointer for an answer is
 * refused with E_POINTER, except SetParameter's result, which is optional.
 */
#include "win32/kit/service_stand_ins.h"

#include <oleauto.h>

#include <cmath>

#include "win32/kit/kit_files.h"

namespace sorvanel::kit {

namespace {

// A null BSTR counts as an empty string. The length comes from the BSTR itself, so embedded zeros
// are kept.
std::wstring text(BSTR b) { return b ? std::wstring(b, SysStringLen(b)) : std::wstring(); }

// Gives a value as text. One level of VT_BYREF | VT_VARIANT is unwrapped first; a value that
// cannot become a string, such as Null, gives "?", while Empty gives an empty text.
std::wstring shown(const VARIANT* value) {
    if (value == nullptr) return L"(none)";
    const VARIANT* v = V_VT(value) == (VT_BYREF | VT_VARIANT) ? V_VARIANTREF(value) : value;
    VARIANT copy;
    VariantInit(&copy);
    std::wstring out = L"?";
    // The conversion writes into copy, so the caller's value keeps its type.
    if (v && SUCCEEDED(VariantChangeType(&copy, const_cast<VARIANT*>(v), 0, VT_BSTR))) out = text(V_BSTR(&copy));
    VariantClear(&copy);
    return out;
}

std::wstring numberText(double number) {
    // A whole number is written without decimals: 91.0 gives "91", 0.5 gives "0.500000". The limit
    // of 1e15 keeps the cast within long long and sends infinity to the other branch.
    if (number == std::floor(number) && std::fabs(number) < 1e15) return std::to_wstring(static_cast<long long>(number));
    return std::to_wstring(number);
}

}  // namespace

UINT functionExecutedMessage() {
    static const UINT message = RegisterWindowMessageW(L"SorvanelKit.FunctionExecuted");
    return message;
}

// Keeps the text made by shown, not the original type: a number 5 set here comes back from
// GetParameter as the string "5". Setting a name again replaces its text.
STDMETHODIMP ParameterServiceStandIn::SetParameter(BSTR name, VARIANT* value, short* result) {
    if (result) *result = 0;
    const std::wstring written = shown(value);
    record(L"SetParameter " + text(name) + L" = " + written);
    set_[text(name)] = written;
    return S_OK;
}

STDMETHODIMP ParameterServiceStandIn::GetParameter(BSTR name, VARIANT* value) {
    if (value == nullptr) return E_POINTER;
    // The variant is initialised, not cleared, so whatever it held before is not released here.
    VariantInit(value);
    const std::wstring key = text(name);
    record(L"GetParameter " + key);
    std::optional<std::wstring> found;
    // A value that was set wins over the kit's, even when it is an empty text.
    if (auto it = set_.find(key); it != set_.end()) found = it->second;
    if (!found) found = parameter(key);
    // A parameter the host does not have is Empty.
    if (found) {
        V_VT(value) = VT_BSTR;
        V_BSTR(value) = SysAllocStringLen(found->data(), static_cast<UINT>(found->size()));
    }
    return S_OK;
}

STDMETHODIMP HostServiceStandIn::ExecuteFunction(long number) {
    record(L"ExecuteFunction " + std::to_wstring(number));
    // A thread message belongs to no window, so DispatchMessage would not deliver it: the loop
    // must compare the message number itself. The call returns before anyone has acted on it.
    PostThreadMessageW(GetCurrentThreadId(), functionExecutedMessage(), static_cast<WPARAM>(number), 0);
    return S_OK;
}

STDMETHODIMP HostServiceStandIn::FunctionEnabled(long, VARIANT_BOOL* enabled) {
    if (enabled == nullptr) return E_POINTER;
    *enabled = VARIANT_TRUE;
    return S_OK;
}

STDMETHODIMP HostServiceStandIn::FunctionText(long number, BSTR* out) {
    if (out == nullptr) return E_POINTER;
    *out = SysAllocString((L"Function " + std::to_wstring(number)).c_str());
    return S_OK;
}

STDMETHODIMP HostServiceStandIn::CurrentScreen(BSTR* name) {
    if (name == nullptr) return E_POINTER;
    *name = SysAllocString(L"Sorvanel");
    return S_OK;
}

STDMETHODIMP HostServiceStandIn::LanguageCode(long* code) {
    if (code == nullptr) return E_POINTER;
    *code = parameterIsTrue(L"Ch-1.param_client<.arabisch>") ? 0x0401 : 0x0409;
    return S_OK;
}

STDMETHODIMP HostServiceStandIn::ResolveFileName(BSTR name, BSTR* full) {
    if (full == nullptr) return E_POINTER;
    *full = nullptr;
    record(L"ResolveFileName " + text(name));
    std::wstring path;
    // A failure to resolve is handed on unchanged, with the call already recorded and the answer
    // null.
    const HRESULT hr = resolve(text(name), path);
    if (FAILED(hr)) return hr;
    *full = SysAllocStringLen(path.data(), static_cast<UINT>(path.size()));
    // An empty path still allocates a BSTR, so null here means only that memory ran out.
    return *full ? S_OK : E_OUTOFMEMORY;
}

// The pointers must all be set, but they are only read; a null BSTR behind one gives an empty
// field in the recorded line.
STDMETHODIMP ErrorMessengerStandIn::ErrMessage(double* number, BSTR* description, BSTR* source, BSTR* procedure,
                                        VARIANT_BOOL firstReport) {
    if (!number || !description || !source || !procedure) return E_POINTER;
    record(L"ErrMessage " + numberText(*number) + L" | " + text(*description) + L" | " + text(*source) + L" | " +
           text(*procedure) + (firstReport != VARIANT_FALSE ? L" | first" : L" | next"));
    return S_OK;
}

STDMETHODIMP ErrorMessengerStandIn::CloseMe() {
    record(L"CloseMe");
    return S_OK;
}

}  // namespace sorvanel::kit
