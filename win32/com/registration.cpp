#include "win32/com/registration.h"

#include <oleauto.h>
#include <olectl.h>

#include <string>

#include "win32/com/guids.h"
#include "win32/com/module_state.h"
#include "win32/com/object.h"
#include "win32/com/registry.h"
#include "win32/control/misc_status.h"

namespace sorvanel::win32 {

namespace {

std::wstring classKey() { return L"CLSID\\" + guidText(CLSID_Sorvanel); }

}  // namespace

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
        if (setClassesValue(v.path, v.name, v.value) != ERROR_SUCCESS) {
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
    if (deleteClassesTree(classKey()) != ERROR_SUCCESS) result = SELFREG_E_CLASS;
    if (deleteClassesTree(ProgId) != ERROR_SUCCESS) result = SELFREG_E_CLASS;
    // Removes the library's key and the keys of the interfaces it describes.
    const HRESULT hr = UnRegisterTypeLib(LIBID_XSorvanel, TypeLibMajor, TypeLibMinor, TypeLibLocale, SYS_WIN64);
    if (FAILED(hr) && hr != TYPE_E_REGISTRYACCESS && hr != TYPE_E_LIBNOTREGISTERED) result = SELFREG_E_TYPELIB;
    return result;
}

}  // namespace sorvanel::win32
