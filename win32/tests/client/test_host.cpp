/*
 * Stands in for the host around a control under test, so that a test can script what the host
 * answers and then inspect what the control asked. Tests fill the shared setup, register the class
 * objects and create the control; its calls arrive at the COM objects here, which read the setup
 * and append to the shared log. Both are process-wide and unlocked, and they outlast a
 * registration, so a test starts with standardHost or resetHost. The remaining functions filter
 * the log or give the lines expected in it.
 */
#include "win32/tests/client/test_host.h"

#include <oleauto.h>

#include "win32/tests/client/check.h"
#include "win32/com/guids.h"
#include "host_h.h"

namespace wine_test {

using namespace sorvanel::win32;

HostLog& hostLog() {
    static HostLog log;
    return log;
}

HostSetup& hostSetup() {
    static HostSetup setup;
    return setup;
}

// Clears the log only. Parameters, hooks, the file root and refuseFileNames stay as the last test
// left them.
void resetHost() { hostLog() = HostLog{}; }

void standardHost() {
    // Replaces the whole map, so parameters added by an earlier test vanish. The other setup
    // fields are not touched here.
    hostSetup().parameters = {
        {L"Ch-1.intern<.aktuelle_maschine>", L"3"},
        {L"parameter<.aufloesung>", L"1024"},
        {L"Ch-1.param_client<.arabisch>", L"0"},
        {L"Ch-1.param_client<.hintergrundgrafik>", L"0"},
    };
    resetHost();
}

// Searching backwards from position 0 can match only at the very start, so "GetParameter" does not
// find "SetParameter ...". An empty prefix returns the entire log.
std::vector<std::wstring> callsStartingWith(const std::wstring& prefix) {
    std::vector<std::wstring> out;
    for (const auto& c : hostLog().calls)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}

// A report is dropped only if both number and source fit: 429 from HeaderProgId goes, while 429
// from "Sorvanel" or another number from HeaderProgId stays.
std::vector<Report> otherReports() {
    std::vector<Report> out;
    for (const Report& r : hostLog().reports)
        if (!(r.number == 429 && (r.source == HeaderProgId || r.source == FooterProgId || r.source == LabelProgId)))
            out.push_back(r);
    return out;
}

std::vector<std::wstring> reportLines(const std::vector<Report>& reports) {
    std::vector<std::wstring> out;
    for (const Report& r : reports) out.push_back(r.procedure + L" " + r.source);
    return out;
}

// Callers compare this list whole with reportLines, so order and repeats count as much as the
// texts.
std::vector<std::wstring> startUpWithoutServicesOrControls() {
    const std::wstring start = L"UserControl_Initialize ";
    return {
        start + L"Sorvanel",                 // 2: the name announced
        start + L"Sorvanel",                 // 3: the machine number
        start + FooterProgId,                // 5: the exit key's function number
        L"HoleAufloesung Sorvanel",          // the resolution
        L"HoleAufloesung Sorvanel",          // Arabic or not
        start + FooterProgId,                // 12 to 14: placing the three controls
        start + HeaderProgId,
        start + LabelProgId,
        start + L"Sorvanel",                 // 20: the background parameter
    };
}

namespace {

// A minimal reference-counted base for the test's own objects.
template <class I>
class TestObject : public I {
public:
    // Release deletes through this base, so the destructor must be virtual for the derived object
    // to be destroyed properly.
    virtual ~TestObject() = default;
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, __uuidof(I)) || (isDispatch_ && IsEqualIID(iid, IID_IDispatch))) {
            *out = static_cast<I*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
    STDMETHODIMP_(ULONG) Release() override {
        // The count is kept in a local because refs_ no longer exists once the object has deleted
        // itself.
        const LONG left = InterlockedDecrement(&refs_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

protected:
    bool isDispatch_ = true;

private:
    // A new object already carries its creator's reference, which the creator must release.
    LONG refs_ = 1;
};

// The early-bound services need no late binding.
template <class I>
class NoLateBinding : public TestObject<I> {
public:
    STDMETHODIMP GetTypeInfoCount(UINT* n) override { *n = 0; return S_OK; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
};

class ParameterService final : public NoLateBinding<IParameterService> {
public:
    STDMETHODIMP SetParameter(BSTR name, VARIANT* value, short* result) override {
        std::wstring shown = L"?";
        // Noted before any unwrapping, so a test sees the type exactly as passed, by-reference
        // flag included.
        hostLog().setParameterType = value ? V_VT(value) : static_cast<VARTYPE>(VT_EMPTY);
        VARIANT copy;
        VariantInit(&copy);
        // Works on a private copy, leaving the caller's value unconverted. A reference to a
        // variant is followed first; a long 3 is then logged as "= 3", and a value that can't
        // become text as "= ?".
        if (value && SUCCEEDED(VariantCopyInd(&copy, value->vt == (VT_BYREF | VT_VARIANT) ? value->pvarVal : value)) &&
            SUCCEEDED(VariantChangeType(&copy, &copy, 0, VT_BSTR)))
            shown = copy.bstrVal;
        VariantClear(&copy);
        hostLog().calls.push_back(L"SetParameter " + std::wstring(name) + L" = " + shown);
        if (result) *result = 0;
        return S_OK;
    }
    STDMETHODIMP GetParameter(BSTR name, VARIANT* value) override {
        hostLog().calls.push_back(L"GetParameter " + std::wstring(name));
        // An unknown name still succeeds and leaves the value Empty.
        VariantInit(value);
        const auto found = hostSetup().parameters.find(name);
        if (found != hostSetup().parameters.end()) {
            V_VT(value) = VT_BSTR;
            V_BSTR(value) = SysAllocString(found->second.c_str());
        }
        return S_OK;
    }
};

class HostService final : public NoLateBinding<IHostService> {
public:
    STDMETHODIMP ExecuteFunction(long number) override {
        hostLog().calls.push_back(L"ExecuteFunction " + std::to_wstring(number));
        hostLog().executed.push_back(number);
        return hostSetup().duringExecute ? hostSetup().duringExecute(number) : S_OK;
    }
    STDMETHODIMP FunctionEnabled(long, VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP FunctionText(long, BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP CurrentScreen(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP LanguageCode(long*) override { return E_NOTIMPL; }
    STDMETHODIMP ResolveFileName(BSTR name, BSTR* full) override {
        hostLog().calls.push_back(L"ResolveFileName " + std::wstring(name));
        // The refused call is already in the log by now, and the output pointer is left unwritten.
        if (hostSetup().refuseFileNames) return E_FAIL;
        *full = SysAllocString((hostSetup().fileRoot + name).c_str());
        return S_OK;
    }
};

// The messenger is reached by name only.
class Messenger final : public TestObject<IDispatch> {
public:
    STDMETHODIMP GetTypeInfoCount(UINT* n) override { *n = 0; return S_OK; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        if (count != 1) return DISP_E_UNKNOWNNAME;
        // Compared without regard to case, as Automation names are.
        if (lstrcmpiW(names[0], L"ErrMessage") == 0) { ids[0] = 1; return S_OK; }
        if (lstrcmpiW(names[0], L"CloseMe") == 0) { ids[0] = 2; return S_OK; }
        ids[0] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                        UINT*) override {
        if (result) VariantInit(result);
        // Tests the bit rather than equality, since late-bound callers may combine method and
        // property-get flags.
        if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
        if (id == 2) {
            ++hostLog().closeCalls;
            return S_OK;
        }
        if (id != 1) return DISP_E_MEMBERNOTFOUND;
        if (params->cArgs != 5) return DISP_E_BADPARAMCOUNT;
        // Invoke's arguments come last to first.
        const VARIANT* a = params->rgvarg;
        Report r;
        // Checked on the raw arguments, before the conversions below hide a difference. A mismatch
        // is recorded, not refused, so the test still gets the report.
        r.argumentTypesRight = V_VT(&a[4]) == (VT_BYREF | VT_R8) && V_VT(&a[3]) == (VT_BYREF | VT_BSTR) &&
                               V_VT(&a[2]) == (VT_BYREF | VT_BSTR) && V_VT(&a[1]) == (VT_BYREF | VT_BSTR) &&
                               V_VT(&a[0]) == VT_BOOL;
        auto number = [](const VARIANT& v) {
            VARIANT d;
            VariantInit(&d);
            VariantChangeType(&d, const_cast<VARIANT*>(&v), 0, VT_R8);
            // A failed conversion leaves d Empty and yields -1.
            return V_VT(&d) == VT_R8 ? V_R8(&d) : -1.0;
        };
        auto textOf = [](const VARIANT& v) {
            VARIANT t;
            VariantInit(&t);
            std::wstring s = L"?";
            if (SUCCEEDED(VariantChangeType(&t, const_cast<VARIANT*>(&v), 0, VT_BSTR))) s = V_BSTR(&t) ? V_BSTR(&t) : L"";
            VariantClear(&t);
            return s;
        };
        r.number = number(a[4]);
        r.description = textOf(a[3]);
        r.source = textOf(a[2]);
        r.procedure = textOf(a[1]);
        VARIANT b;
        VariantInit(&b);
        VariantChangeType(&b, const_cast<VARIANT*>(&a[0]), 0, VT_BOOL);
        r.firstReport = V_VT(&b) == VT_BOOL && V_BOOL(&b) == VARIANT_TRUE;
        // Stored before the hook runs, so the hook finds this report in the log.
        hostLog().reports.push_back(r);
        if (hostSetup().duringReport) hostSetup().duringReport();
        return S_OK;
    }
};

template <class T>
class Factory final : public TestObject<IClassFactory> {
public:
    Factory() { isDispatch_ = false; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (outer) return CLASS_E_NOAGGREGATION;
        T* object = new T;
        // On success the count goes from 1 to 2 and the Release below leaves the caller's one. On
        // failure that Release destroys the object.
        const HRESULT hr = object->QueryInterface(iid, out);
        object->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

template <class T>
DWORD registerClass(const CLSID& clsid) {
    auto* factory = new Factory<T>;
    DWORD cookie = 0;
    const HRESULT hr =
        CoRegisterClassObject(clsid, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
    // COM holds its own reference from a successful registration, so the factory lives until it is
    // revoked.
    factory->Release();
    if (FAILED(hr)) fail("registering a test component: " + hex(hr));
    return cookie;
}

}  // namespace

// COM must already be initialised on the calling thread. Classes left out get no cookie.
RegisteredHost::RegisteredHost(Components c) {
    if (c.parameterService) cookies_.push_back(registerClass<ParameterService>(CLSID_ParameterService));
    if (c.hostService) cookies_.push_back(registerClass<HostService>(CLSID_HostService));
    if (c.messenger) cookies_.push_back(registerClass<Messenger>(CLSID_ErrorMessenger));
}

RegisteredHost::~RegisteredHost() {
    // Revoking ends the registration only; objects already handed out live on their own counts. A
    // zero cookie marks a registration that did not succeed.
    for (DWORD cookie : cookies_)
        if (cookie) CoRevokeClassObject(cookie);
}

}  // namespace wine_test
