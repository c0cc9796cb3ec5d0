// The four entry points of the kit's in-process server, and its registration.

#include <windows.h>
#include <objbase.h>
#include <olectl.h>

#include <string>

#include "win32/com/guids.h"
#include "win32/com/module_state.h"
#include "win32/com/object.h"
#include "win32/com/registry.h"
#include "win32/kit/host_services.h"
#include "win32/kit/kit_module.h"
#include "win32/kit/stand_ins.h"

namespace sorvanel::kit {

namespace {

using win32::ModuleState;

// Makes objects of one kit class T. T::create hands over an object that already holds one
// reference, and null stands for a lack of memory.
template <class T>
class Factory final : public win32::com::Object<Factory<T>, IClassFactory> {
public:
    static const auto& interfaces() {
        static constexpr win32::com::InterfaceEntry table[] = {win32::com::expose<Factory, IClassFactory>()};
        return table;
    }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        T* object = T::create();
        if (object == nullptr) return E_OUTOFMEMORY;
        const HRESULT hr = object->QueryInterface(iid, out);
        // Gives up the reference that create handed over: after a successful query the caller's
        // interface keeps the object, after a failed one nothing here does.
        object->Release();
        return hr;
    }
    // Goes to the same ModuleState that DllCanUnloadNow asks.
    STDMETHODIMP LockServer(BOOL lock) override {
        if (lock) {
            ModuleState::lock();
        } else {
            ModuleState::unlock();
        }
        return S_OK;
    }
};

// One plain function per class, so that the table can hold them all under one pointer type. It
// hands over references the way CreateInstance does.
template <class T>
HRESULT factory(REFIID iid, void** out) {
    auto* f = Factory<T>::create();
    if (f == nullptr) return E_OUTOFMEMORY;
    const HRESULT hr = f->QueryInterface(iid, out);
    f->Release();
    return hr;
}

// One row of the kit's table. clsid refers to the GUID and does not copy it, control asks for the
// additional registry keys of a control, and factory answers DllGetClassObject.
struct KitClass {
    const CLSID& clsid;
    const wchar_t* name;
    const wchar_t* progId;
    bool control;
    HRESULT (*factory)(REFIID, void**);
};

// Lookup, registration and removal all walk this table, so a new class needs a row here and its
// entry in the type library, but no code of its own in these functions.
const KitClass Classes[] = {
    {CLSID_Header, L"Header", L"PlevoHeader.Header", true, factory<HeaderBar>},
    {CLSID_Fusszeile, L"Fu\u00dfzeile", L"PlevoFu\u00dfzeile.Fu\u00dfzeile", true, factory<FooterBar>},
    {CLSID_VWSIndex, L"VWSIndex", L"ZEZLanguageLib.ZEZIndex", true, factory<LanguageLabel>},
    {win32::CLSID_ParameterService, L"ParameterService", L"SorvanelKit.ParameterService", false,
     factory<ParameterService>},
    {win32::CLSID_HostService, L"HostService", L"SorvanelKit.HostService", false, factory<HostService>},
    {::CLSID_ErrorMessenger, L"ErrorMessenger", L"SorvanelKit.ErrorMessenger", false, factory<ErrorMessenger>},
};

constexpr WORD LibraryMajor = 1, LibraryMinor = 0;
constexpr LCID LibraryLocale = 0x0409;

// Goes on after a failure so that as much as possible is removed. One code is returned at the end,
// and a type library error replaces a class error.
HRESULT unregisterKit() {
    HRESULT result = S_OK;
    for (const KitClass& c : Classes) {
        if (win32::deleteClassesTree(L"CLSID\\" + win32::guidText(c.clsid)) != ERROR_SUCCESS) result = SELFREG_E_CLASS;
        if (win32::deleteClassesTree(c.progId) != ERROR_SUCCESS) result = SELFREG_E_CLASS;
    }
    const HRESULT hr = UnRegisterTypeLib(LIBID_SorvanelKit, LibraryMajor, LibraryMinor, LibraryLocale, SYS_WIN64);
    // Neither of these two codes counts as a failure, so a type library that is not registered
    // leaves the result as it was.
    if (FAILED(hr) && hr != TYPE_E_REGISTRYACCESS && hr != TYPE_E_LIBNOTREGISTERED) result = SELFREG_E_TYPELIB;
    return result;
}

HRESULT registerKit() {
    const std::wstring module = ModuleState::fileName();
    // Nothing has been written yet, so there is nothing to take back.
    if (module.empty()) return SELFREG_E_CLASS;
    const std::wstring library = win32::guidText(LIBID_SorvanelKit);
    for (const KitClass& c : Classes) {
        const std::wstring key = L"CLSID\\" + win32::guidText(c.clsid);
        struct Value {
            std::wstring path;
            const wchar_t* name;
            std::wstring value;
        };
        // A null name means the default value of the key. The class names its ProgID and the
        // ProgID names its class, so each can be found from the other.
        std::vector<Value> values = {
            {key, nullptr, c.name},
            {key + L"\\InprocServer32", nullptr, module},
            {key + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
            {key + L"\\ProgID", nullptr, c.progId},
            {c.progId, nullptr, c.name},
            {std::wstring(c.progId) + L"\\CLSID", nullptr, win32::guidText(c.clsid)},
        };
        if (c.control) {
            values.push_back({key + L"\\Control", nullptr, L""});
            values.push_back({key + L"\\MiscStatus", nullptr, L"0"});
            // The key 1 is for DVASPECT_CONTENT; the 0 above it holds for aspects without an entry
            // of their own.
            values.push_back({key + L"\\MiscStatus\\1", nullptr, std::to_wstring(StandInMiscStatus)});
            values.push_back({key + L"\\TypeLib", nullptr, library});
            values.push_back({key + L"\\Version", nullptr, L"1.0"});
        }
        for (const Value& v : values) {
            if (win32::setClassesValue(v.path, v.name, v.value) != ERROR_SUCCESS) {
                // Takes back the whole kit and not just the rows written so far, so an earlier
                // registration of these classes goes as well.
                unregisterKit();
                return SELFREG_E_CLASS;
            }
        }
    }
    Ref<ITypeLib> loaded;
    // REGKIND_NONE only loads the library; the registration is left to RegisterTypeLib, and one
    // check below covers both failures.
    HRESULT hr = LoadTypeLibEx(module.c_str(), REGKIND_NONE, loaded.put());
    std::wstring path = module;
    if (SUCCEEDED(hr)) hr = RegisterTypeLib(loaded.get(), path.data(), nullptr);
    if (FAILED(hr)) {
        unregisterKit();
        return SELFREG_E_TYPELIB;
    }
    return S_OK;
}

}  // namespace

}  // namespace sorvanel::kit

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        sorvanel::win32::ModuleState::setInstance(instance);
        // DllMain acts only on the process notices, so those for each thread can be turned off.
        DisableThreadLibraryCalls(instance);
    }
    // reserved is null when the library is unloaded from a process that goes on, and the window
    // classes must not outlive the code they point to. When the process ends it is not null, and
    // nothing needs removing.
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) sorvanel::kit::unregisterStandInClasses();
    return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    for (const auto& c : sorvanel::kit::Classes)
        if (IsEqualCLSID(clsid, c.clsid)) return c.factory(iid, out);
    return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() {
    return sorvanel::win32::ModuleState::canUnload() ? S_OK : S_FALSE;
}

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() { return sorvanel::kit::registerKit(); }

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() { return sorvanel::kit::unregisterKit(); }
