#include "com/registration.h"

#include <oleauto.h>
#include <olectl.h>

#include <string>

#include "com/guids.h"
#include "com/module_state.h"
#include "com/object.h"
#include "control/misc_status.h"

namespace sorvanel::win32 {

namespace {

// Creates HKCR\path and sets one value on it (the default value when name is null).
LSTATUS setValue(const std::wstring& path, const wchar_t* name, const std::wstring& value) {
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     KEY_WRITE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) return status;
    status = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return status;
}

LSTATUS deleteTree(const std::wstring& path) {
    const LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, path.c_str());
    if (status == ERROR_SUCCESS) {
        RegDeleteKeyW(HKEY_CLASSES_ROOT, path.c_str());
        return ERROR_SUCCESS;
    }
    return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

std::wstring classKey() { return L"CLSID\\" + guidText(CLSID_Sorvanel); }

}  // namespace

std::wstring guidText(const GUID& guid) {
    wchar_t text[40] = {};
    StringFromGUID2(guid, text, 40);
    return text;
}

HRESULT registerServer() {
    const std::wstring module = ModuleState::fileName();
    if (module.empty()) return SELFREG_E_CLASS;
    const std::wstring clsid = classKey();
    const std::wstring version =
        std::to_wstring(TypeLibMajor) + L"." + std::to_wstring(TypeLibMinor);

    const struct {
        std::wstring path;
        const wchar_t* name;
        std::wstring value;
    } values[] = {
        {clsid, nullptr, ClassName},
        {clsid + L"\\InprocServer32", nullptr, module},
        {clsid + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
        {clsid + L"\\ProgID", nullptr, ProgId},
        {clsid + L"\\Control", nullptr, L""},
        {clsid + L"\\ToolboxBitmap32", nullptr, module + L", " + std::to_wstring(ToolboxBitmapId)},
        {clsid + L"\\MiscStatus", nullptr, L"0"},
        {clsid + L"\\MiscStatus\\1", nullptr, std::to_wstring(ControlMiscStatus)},
        {clsid + L"\\TypeLib", nullptr, guidText(LIBID_XSorvanel)},
        {clsid + L"\\Version", nullptr, version},
        {ProgId, nullptr, ClassName},
        {std::wstring(ProgId) + L"\\CLSID", nullptr, guidText(CLSID_Sorvanel)},
    };
    for (const auto& v : values) {
        if (setValue(v.path, v.name, v.value) != ERROR_SUCCESS) {
            unregisterServer();
            return SELFREG_E_CLASS;
        }
    }

    com::Ref<ITypeLib> library;
    HRESULT hr = LoadTypeLibEx(module.c_str(), REGKIND_NONE, library.put());
    std::wstring path = module;
    if (SUCCEEDED(hr)) hr = RegisterTypeLib(library.get(), path.data(), nullptr);
    if (FAILED(hr)) {
        unregisterServer();
        return SELFREG_E_TYPELIB;
    }
    return S_OK;
}

HRESULT unregisterServer() {
    HRESULT result = S_OK;
    if (deleteTree(classKey()) != ERROR_SUCCESS) result = SELFREG_E_CLASS;
    if (deleteTree(ProgId) != ERROR_SUCCESS) result = SELFREG_E_CLASS;
    // Removes the library's key and the keys of the interfaces it describes.
    const HRESULT hr = UnRegisterTypeLib(LIBID_XSorvanel, TypeLibMajor, TypeLibMinor, TypeLibLocale, SYS_WIN64);
    if (FAILED(hr) && hr != TYPE_E_REGISTRYACCESS && hr != TYPE_E_LIBNOTREGISTERED) result = SELFREG_E_TYPELIB;
    return result;
}

}  // namespace sorvanel::win32
