#include "win32/com/registration.h"

#include <oleauto.h>
#include <olectl.h>

#include <string>
#include <vector>

#include "win32/com/guids.h"
#include "win32/com/misc_status.h"
#include "win32/com/module_state.h"
#include "win32/com/object.h"
#include "win32/com/registry.h"

namespace sorvanel::win32::com {

namespace {

// The type library's entry for this module's bitness, and the registry view of the
// other bitness, where the same classes may be registered by the module built for it.
#ifdef _WIN64
constexpr SYSKIND ThisSystem = SYS_WIN64;
constexpr const wchar_t* ThisSystemKey = L"win64";
constexpr REGSAM OtherView = KEY_WOW64_32KEY;
#else
constexpr SYSKIND ThisSystem = SYS_WIN32;
constexpr const wchar_t* ThisSystemKey = L"win32";
constexpr REGSAM OtherView = KEY_WOW64_64KEY;
#endif

struct Value {
    std::wstring path;
    const wchar_t* name;
    std::wstring value;
};

std::wstring classKey(const ServerClass& c) { return L"CLSID\\" + guidText(c.clsid); }

std::vector<Value> valuesOf(const ServerClass& c, const TypeLibraryName& library, const std::wstring& module) {
    const std::wstring key = classKey(c);
    std::vector<Value> values = {
        {key, nullptr, c.name},
        {key + L"\\InprocServer32", nullptr, module},
        {key + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
        {key + L"\\ProgID", nullptr, c.progId},
    };
    if (c.control) {
        values.push_back({key + L"\\Control", nullptr, L""});
        if (c.toolboxBitmap != 0)
            values.push_back({key + L"\\ToolboxBitmap32", nullptr, module + L", " + std::to_wstring(c.toolboxBitmap)});
        values.push_back({key + L"\\MiscStatus", nullptr, L"0"});
        values.push_back({key + L"\\MiscStatus\\1", nullptr, std::to_wstring(ControlMiscStatus)});
        values.push_back({key + L"\\TypeLib", nullptr, guidText(library.id)});
        values.push_back(
            {key + L"\\Version", nullptr, std::to_wstring(library.major) + L"." + std::to_wstring(library.minor)});
    }
    values.push_back({c.progId, nullptr, c.name});
    values.push_back({std::wstring(c.progId) + L"\\CLSID", nullptr, guidText(c.clsid)});
    return values;
}

bool keyExists(const std::wstring& path, REGSAM view = 0) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// Whether the module of the other bitness still serves the class.
bool otherViewServes(const ServerClass& c) { return keyExists(classKey(c) + L"\\InprocServer32", OtherView); }

std::wstring libraryVersionKey(const TypeLibraryName& l) {
    return L"TypeLib\\" + guidText(l.id) + L"\\" + std::to_wstring(l.major) + L"." + std::to_wstring(l.minor);
}

std::wstring localeKey(LCID locale) {
    wchar_t hex[16] = {};
    wsprintfW(hex, L"%x", static_cast<unsigned>(locale));
    return hex;
}

bool registerClass(const ServerClass& c, const TypeLibraryName& library, const std::wstring& module) {
    for (const Value& v : valuesOf(c, library, module))
        if (setClassesValue(v.path, v.name, v.value) != ERROR_SUCCESS) return false;
    return true;
}

}  // namespace

HRESULT registerServer(const Server& server) {
    const std::wstring module = ModuleState::fileName();
    if (module.empty()) return SELFREG_E_CLASS;
    for (const ServerClass& c : server.classes) {
        if (!registerClass(c, server.library, module)) {
            unregisterServer(server);
            return SELFREG_E_CLASS;
        }
    }
    Ref<ITypeLib> library;
    HRESULT hr = LoadTypeLibEx(module.c_str(), REGKIND_NONE, library.put());
    std::wstring path = module;
    if (SUCCEEDED(hr)) hr = RegisterTypeLib(library.get(), path.data(), nullptr);
    if (FAILED(hr)) {
        unregisterServer(server);
        return SELFREG_E_TYPELIB;
    }
    return S_OK;
}

HRESULT unregisterServer(const Server& server) {
    HRESULT result = S_OK;
    bool otherServes = false;
    for (const ServerClass& c : server.classes) {
        if (deleteClassesTree(classKey(c)) != ERROR_SUCCESS) result = SELFREG_E_CLASS;
        // The ProgID is shared by both views: it goes with the last module that serves the class.
        if (otherViewServes(c)) {
            otherServes = true;
        } else if (deleteClassesTree(c.progId) != ERROR_SUCCESS) {
            result = SELFREG_E_CLASS;
        }
    }
    const TypeLibraryName& l = server.library;
    const std::wstring entry = libraryVersionKey(l) + L"\\" + localeKey(l.locale) + L"\\" + ThisSystemKey;
    // Unregistered already: nothing is left to remove, whatever the system would answer.
    if (!keyExists(entry)) return result;
    if (otherServes) {
        // The other bitness still describes its classes by the library and its interfaces:
        // only this module's own entry goes.
        if (deleteClassesTree(entry) != ERROR_SUCCESS) result = SELFREG_E_TYPELIB;
        return result;
    }
    // Removes the library's key and the keys of the interfaces it describes.
    const HRESULT hr = UnRegisterTypeLib(l.id, l.major, l.minor, l.locale, ThisSystem);
    if (FAILED(hr) && hr != TYPE_E_REGISTRYACCESS && hr != TYPE_E_LIBNOTREGISTERED) result = SELFREG_E_TYPELIB;
    return result;
}

}  // namespace sorvanel::win32::com
