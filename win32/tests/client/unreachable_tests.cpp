// The host's components and controls registered under a module that cannot serve them:
// one whose file is gone, one of the other bitness, one whose class is no control. The panel
// takes each as absent.

#include <windows.h>
#include <objbase.h>

#include <string>
#include <vector>

#include "win32/com/guids.h"
#include "win32/tests/client/check.h"
#include "win32/tests/client/test_host.h"
#include "win32/tests/client/tests.h"

namespace wine_test {

using namespace sorvanel::win32;

namespace {

std::wstring braced(const GUID& guid) {
    wchar_t buffer[40] = {};
    StringFromGUID2(guid, buffer, 40);
    return buffer;
}

void setValue(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
    RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), name, REG_SZ, value.c_str(),
                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

// The host's three controls under new class identifiers and its two services under their own, each with dll
// as its in-process server, for as long as the fixture lives.
class UnreachableClasses {
public:
    UnreachableClasses(const std::wstring& dll, const wchar_t* controlClass) {
        for (const std::wstring& progId : {HeaderProgId, FooterProgId, LabelProgId}) {
            GUID clsid{};
            CoCreateGuid(&clsid);
            setValue(progId + L"\\CLSID", nullptr, controlClass ? controlClass : braced(clsid));
            progIds_.push_back(progId);
            if (!controlClass) registerClass(clsid, dll);
        }
        registerClass(CLSID_ParameterService, dll);
        registerClass(CLSID_HostService, dll);
    }
    ~UnreachableClasses() {
        for (const std::wstring& key : keys_) RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
        for (const std::wstring& progId : progIds_) RegDeleteTreeW(HKEY_CLASSES_ROOT, progId.c_str());
    }
    UnreachableClasses(const UnreachableClasses&) = delete;
    UnreachableClasses& operator=(const UnreachableClasses&) = delete;

private:
    void registerClass(const GUID& clsid, const std::wstring& dll) {
        const std::wstring key = L"CLSID\\" + braced(clsid);
        setValue(key + L"\\InprocServer32", nullptr, dll);
        setValue(key + L"\\InprocServer32", L"ThreadingModel", L"Apartment");
        keys_.push_back(key);
    }

    std::vector<std::wstring> keys_, progIds_;
};

// What the system answers for creating the header bar, for the record.
void showSystemAnswer() {
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(HeaderProgId.c_str(), &clsid);
    IUnknown* object = nullptr;
    if (SUCCEEDED(hr))
        hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IOleObject,
                              reinterpret_cast<void**>(&object));
    if (object) object->Release();
    std::printf("    the system answers %s for the header bar\n", hex(hr).c_str());
}

struct UnreachableCase {
    const char* what;
    const wchar_t* dll;
    const wchar_t* controlClass;  // the class the controls' ProgIDs name; without one, a new class in dll
};

// Wine's scripting runtime built for the other bitness than this process's.
constexpr const wchar_t* OtherBitnessModule =
    sizeof(void*) == 8 ? L"Z:\\usr\\lib\\i386-linux-gnu\\wine\\i386-windows\\scrrun.dll"
                       : L"Z:\\usr\\lib\\x86_64-linux-gnu\\wine\\x86_64-windows\\scrrun.dll";

// The standard font object, which every system has and which is no control.
constexpr const wchar_t* StdFont = L"{0BE35203-8F91-11CE-9DE3-00AA004BB851}";

}  // namespace

int unreachable(const std::wstring&) {
    const UnreachableCase cases[] = {
        {"whose module file is gone", L"C:\\sorvanel-gone\\Gone.dll", nullptr},
        {"whose module is of the other bitness", OtherBitnessModule, nullptr},
        {"under a class that is no control", L"C:\\windows\\system32\\scrrun.dll", StdFont},
    };
    for (const UnreachableCase& c : cases) {
        standardHost();
        UnreachableClasses classes(c.dll, c.controlClass);
        RegisteredHost host(Components{false, false, true});
        showSystemAnswer();
        IDispatch* control = nullptr;
        const HRESULT hr = CoCreateInstance(CLSID_Sorvanel, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                            reinterpret_cast<void**>(&control));
        check(SUCCEEDED(hr) && control, "the control is created: " + hex(hr));
        bool all429 = true;
        for (const Report& r : hostLog().reports) all429 = all429 && r.number == 429;
        check(reportLines(hostLog().reports) == startUpWithoutServicesOrControls() && all429,
              std::string("the host's services and controls registered ") + c.what +
                  " report 429 once for each step that needs one, under their ProgIDs, as absent ones do");
        for (const Report& r : hostLog().reports)
            std::printf("    report: %g %s %s\n", r.number, narrow(r.procedure.c_str()).c_str(),
                        narrow(r.source.c_str()).c_str());
        if (control) control->Release();
    }
    return summary();
}

}  // namespace wine_test
