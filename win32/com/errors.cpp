/*
 * Translates between COM results and the runtime's failures, in both directions. Incoming codes
 * get a number from runtimeNumber and the best text available: the call's own exception details,
 * then the thread's error information, then a general description. Outgoing failures are packed by
 * raise so that failureOf recovers the same number.
 */
#include "win32/com/errors.h"

#include <oleauto.h>

#include "win32/com/object.h"
#include "win32/com/text.h"

namespace sorvanel::win32 {

namespace {

// The runtime's numbers for the automation errors it knows by name.
std::int32_t runtimeNumber(HRESULT hr) {
    switch (hr) {
        case E_OUTOFMEMORY: return err::OutOfMemory;
        case E_INVALIDARG: return err::InvalidCall;
        case DISP_E_OVERFLOW: return err::Overflow;
        case DISP_E_TYPEMISMATCH: return err::TypeMismatch;
        case DISP_E_UNKNOWNNAME:
        case DISP_E_MEMBERNOTFOUND: return err::MemberNotSupported;
        case DISP_E_BADPARAMCOUNT: return 450;  // wrong number of arguments
        case DISP_E_PARAMNOTOPTIONAL: return 449;
        case DISP_E_BADINDEX: return err::SubscriptOutOfRange;
        case DISP_E_DIVBYZERO: return err::DivisionByZero;
        case REGDB_E_CLASSNOTREG:
        case CLASS_E_CLASSNOTAVAILABLE:
        case CO_E_CLASSSTRING:
        case CO_E_NOTINITIALIZED: return err::CannotCreateObject;
        default: break;
    }
    // The low 16 bits are the runtime's number: 0x800A01AD gives 429.
    if (HRESULT_FACILITY(hr) == FACILITY_CONTROL) return HRESULT_CODE(hr);
    return static_cast<std::int32_t>(hr);
}

// The system allocates the buffer, which LocalFree returns. Inserts are ignored because no
// arguments are supplied for them. A code the system has no message for gives an empty string,
// which failureOf replaces.
std::string systemText(HRESULT hr) {
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring w(text ? std::wstring_view(text, length) : std::wstring_view());
    if (text) LocalFree(text);
    while (!w.empty() && (w.back() == L'\n' || w.back() == L'\r' || w.back() == L' ')) w.pop_back();
    return narrow(w);
}

}  // namespace

Failure failureOf(HRESULT hr, const EXCEPINFO* info) {
    // Details with both codes zero report no error and are passed over. Otherwise wCode wins over
    // scode, since it already is a runtime number. The strings are only read here and stay the
    // caller's to free.
    if (info != nullptr && (info->scode != 0 || info->wCode != 0)) {
        const std::int32_t number = info->wCode != 0 ? info->wCode : runtimeNumber(info->scode);
        std::string description = narrow(info->bstrDescription);
        std::string source = narrow(info->bstrSource);
        if (description.empty()) description = describe(number);
        return Failure(number, description, source.empty() ? "Sorvanel" : source);
    }
    const std::int32_t number = runtimeNumber(hr);
    com::Ref<IErrorInfo> error;
    // GetErrorInfo also clears the thread's error object, so its text can be picked up just once
    // per failure.
    if (GetErrorInfo(0, error.put()) == S_OK && error) {
        Bstr description, source;
        error->GetDescription(description.put());
        error->GetSource(source.put());
        std::string d = narrow(description.get());
        std::string s = narrow(source.get());
        return Failure(number, d.empty() ? describe(number) : d, s.empty() ? "Sorvanel" : s);
    }
    // An unchanged number means the table did not know the code, so the system's message is tried
    // first.
    std::string d = number == static_cast<std::int32_t>(hr) ? systemText(hr) : describe(number);
    if (d.empty()) d = describe(number);
    return Failure(number, d);
}

bool classUnreachable(HRESULT hr) {
    switch (hr) {
        case REGDB_E_CLASSNOTREG:
        case REGDB_E_READREGDB:
        case REGDB_E_KEYMISSING:
        case REGDB_E_IIDNOTREG:
        case CLASS_E_CLASSNOTAVAILABLE:
        case CO_E_CLASSSTRING:
        case CO_E_DLLNOTFOUND:
        case CO_E_ERRORINDLL:
        case CO_E_APPNOTFOUND:
        case CO_E_BAD_PATH:
        case E_NOINTERFACE:
        case HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND):
        case HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND):
        case HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND):
        case HRESULT_FROM_WIN32(ERROR_BAD_EXE_FORMAT):
        case HRESULT_FROM_WIN32(ERROR_DLL_INIT_FAILED): return true;
        default: return false;
    }
}

// The given source replaces whatever source the failed call reported. An unreachable class returns
// before failureOf, leaving the thread's error information unread.
Failure creationFailure(HRESULT hr, const std::string& source) {
    if (classUnreachable(hr)) return Failure(err::CannotCreateObject, describe(err::CannotCreateObject), source);
    const Failure f = failureOf(hr);
    return Failure(f.number(), f.description(), source);
}

// Success codes such as S_FALSE pass without a throw.
void check(HRESULT hr) {
    if (FAILED(hr)) throw failureOf(hr);
}

// The number has to fit 16 bits, because MAKE_HRESULT would let higher bits run into the facility:
// 429 becomes 0x800A01AD. If no error object can be created, the code still carries the number and
// only the text and source are lost.
HRESULT raise(int number, const wchar_t* description, const wchar_t* source) {
    com::Ref<ICreateErrorInfo> create;
    if (SUCCEEDED(CreateErrorInfo(create.put()))) {
        create->SetGUID(GUID_NULL);
        create->SetDescription(const_cast<LPOLESTR>(description));
        create->SetSource(const_cast<LPOLESTR>(source));
        com::Ref<IErrorInfo> info = create.query<IErrorInfo>();
        SetErrorInfo(0, info.get());
    }
    return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, number);
}

}  // namespace sorvanel::win32
