// Registration, the type library and unloading, as a client sees them.

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <ocidl.h>

#include <cwchar>
#include <string>
#include <vector>

#include "win32/tests/client/check.h"
#include "win32/com/guids.h"
#include "win32/tests/client/test_host.h"
#include "win32/tests/client/tests.h"

namespace wine_test {

using namespace sorvanel::win32;

namespace {

// The type library's entry of the module of this client's bitness.
#ifdef _WIN64
const std::wstring ThisSystem = L"win64", OtherSystem = L"win32";
#else
const std::wstring ThisSystem = L"win32", OtherSystem = L"win64";
#endif

// Copies each char into one wchar_t with no code page, so it is right for ASCII only, such as a
// GUID in text form.
std::wstring wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// A failure of any kind to open the key counts as absence, not just a missing key.
// HKEY_CLASSES_ROOT is seen through this process's bitness, so on 64-bit Windows a class key of
// the other bitness does not show here.
bool keyExists(const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// The value of HKCR\path (its default value when name is null), or "(none)".
std::wstring value(const std::wstring& path, const wchar_t* name = nullptr) {
    wchar_t buffer[1024] = {};
    // The size is in bytes, not characters, as the registry call wants it. A value that does not
    // fit the 1024 characters, or is not a string, fails the call and so reads as "(none)" as
    // well.
    DWORD size = sizeof buffer;
    if (RegGetValueW(HKEY_CLASSES_ROOT, path.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return L"(none)";
    return buffer;
}

// Compares the spelling of two paths without regard to case and opens neither file, so a short and
// a long name of one file count as different.
bool sameFile(const std::wstring& a, const std::wstring& b) { return lstrcmpiW(a.c_str(), b.c_str()) == 0; }

std::wstring clsidKey() { return L"CLSID\\" + wide(text(CLSID_Sorvanel)); }

// Every key of the module's, with what the registry must hold there.
struct Key {
    std::wstring path;
    // Null stands for the key's default value.
    const wchar_t* name;
    std::wstring expected;  // empty: the key only has to exist
};

// One table serves both directions: registered wants each entry present with its value,
// unregistered wants the same keys gone. The module must come as a full path, because the entries
// that name it are compared with the registry's text. InprocServer32 appears twice, once for its
// default value and once for ThreadingModel.
std::vector<Key> expectedKeys(const std::wstring& module) {
    const std::wstring c = clsidKey();
    return {
        {c, nullptr, L"Sorvanel"},
        {c + L"\\InprocServer32", nullptr, module},
        {c + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
        {c + L"\\ProgID", nullptr, L"XSorvanel.Sorvanel"},
        {c + L"\\Control", nullptr, L""},
        {c + L"\\ToolboxBitmap32", nullptr, module + L", 30000"},
        {c + L"\\TypeLib", nullptr, wide(text(LIBID_XSorvanel))},
        {c + L"\\Version", nullptr, L"1.0"},
        {L"XSorvanel.Sorvanel\\CLSID", nullptr, wide(text(CLSID_Sorvanel))},
        {L"TypeLib\\" + wide(text(LIBID_XSorvanel)) + L"\\1.0\\409\\" + ThisSystem, nullptr, module},
        {L"Interface\\" + wide(text(IID__Sorvanel)), nullptr, L"_Sorvanel"},
        {L"Interface\\" + wide(text(DIID___Sorvanel)), nullptr, L"__Sorvanel"},
    };
}

// Resolves against the current directory without asking whether the file exists: Sorvanel.ocx in
// C:\test becomes C:\test\Sorvanel.ocx.
std::wstring fullPath(const std::wstring& path) {
    wchar_t buffer[MAX_PATH] = {};
    GetFullPathNameW(path.c_str(), MAX_PATH, buffer, nullptr);
    return buffer;
}

// With MEMBERID_NIL the type's own name is returned, otherwise that of one member. The BSTR
// belongs to the caller, so it is freed once its text has been copied.
std::string nameOf(ITypeInfo* info, MEMBERID id = MEMBERID_NIL) {
    BSTR name = nullptr;
    info->GetDocumentation(id, &name, nullptr, nullptr, nullptr);
    std::string out = narrow(name);
    SysFreeString(name);
    return out;
}

// The libraries that the types of lib refer to, through their base and implemented types.
void referencedLibraries(ITypeInfo* info, std::vector<GUID>& libraries, int depth = 0) {
    // Bounds the recursion, so that types referring to each other in a circle cannot keep it
    // going. The type passed in is depth 0, and depths 0 to 8 are looked into.
    if (depth > 8) return;
    TYPEATTR* attr = nullptr;
    if (FAILED(info->GetTypeAttr(&attr))) return;
    // Copied out first, since attr must not be read once it has been released.
    const WORD implemented = attr->cImplTypes;
    info->ReleaseTypeAttr(attr);
    for (UINT i = 0; i < implemented; ++i) {
        HREFTYPE ref = 0;
        ITypeInfo* other = nullptr;
        // A reference that cannot be resolved adds nothing to the list, and the walk goes on with
        // the next one.
        if (FAILED(info->GetRefTypeOfImplType(i, &ref)) || FAILED(info->GetRefTypeInfo(ref, &other))) continue;
        ITypeLib* lib = nullptr;
        UINT index = 0;
        if (SUCCEEDED(other->GetContainingTypeLib(&lib, &index))) {
            TLIBATTR* la = nullptr;
            lib->GetLibAttr(&la);
            // Duplicates are kept: a library is listed once for each reference that leads to it.
            // The caller tests every entry alike, so repeats do not change its answer.
            libraries.push_back(la->guid);
            lib->ReleaseTLibAttr(la);
            lib->Release();
        }
        referencedLibraries(other, libraries, depth + 1);
        other->Release();
    }
}

// Loads the library through the registry rather than from the module's path, so the registration
// is tested along with the content. The class, its interface and its event interface are then
// looked up by GUID, and each block is skipped when its lookup gave null, so one missing type does
// not stop the checks of the others.
void checkTypeLibrary() {
    ITypeLib* lib = nullptr;
    HRESULT hr = LoadRegTypeLib(LIBID_XSorvanel, 1, 0, 0x409, &lib);
    check(SUCCEEDED(hr) && lib, "the registered type library loads by its identifier, 1.0, locale 0x409");
    if (!lib) return;

    TLIBATTR* la = nullptr;
    lib->GetLibAttr(&la);
    check(la->lcid == 0x409 && la->wMajorVerNum == 1 && la->wMinorVerNum == 0, "library version 1.0, locale 0x409");
    check((la->wLibFlags & LIBFLAG_FCONTROL) != 0, "library flagged as a control library");
    lib->ReleaseTLibAttr(la);
    BSTR libName = nullptr;
    // Index -1 asks for the name of the library itself instead of one of its types.
    lib->GetDocumentation(-1, &libName, nullptr, nullptr, nullptr);
    check(narrow(libName) == "XSorvanel", "library name XSorvanel, got " + narrow(libName));
    SysFreeString(libName);

    ITypeInfo* coclass = nullptr;
    lib->GetTypeInfoOfGuid(CLSID_Sorvanel, &coclass);
    check(coclass && nameOf(coclass) == "Sorvanel", "class Sorvanel");
    if (coclass) {
        TYPEATTR* a = nullptr;
        coclass->GetTypeAttr(&a);
        check(a->typekind == TKIND_COCLASS && (a->wTypeFlags & TYPEFLAG_FCONTROL) && (a->wTypeFlags & TYPEFLAG_FCANCREATE),
              "class flagged as a creatable control");
        check(a->cImplTypes == 2, "class implements two interfaces");
        coclass->ReleaseTypeAttr(a);
        bool defaultFound = false, sourceFound = false;
        // The two interfaces may come in either order, as each is recognised by its name.
        for (UINT i = 0; i < 2; ++i) {
            INT flags = 0;
            HREFTYPE ref = 0;
            ITypeInfo* impl = nullptr;
            coclass->GetImplTypeFlags(i, &flags);
            coclass->GetRefTypeOfImplType(i, &ref);
            coclass->GetRefTypeInfo(ref, &impl);
            const std::string n = impl ? nameOf(impl) : "";
            // The flags are compared whole, not bit by bit, so an additional flag such as
            // restricted would fail the check too.
            if (n == "_Sorvanel" && flags == IMPLTYPEFLAG_FDEFAULT) defaultFound = true;
            if (n == "__Sorvanel" && flags == (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE)) sourceFound = true;
            if (impl) impl->Release();
        }
        check(defaultFound, "default interface _Sorvanel");
        check(sourceFound, "default source interface __Sorvanel");
    }

    ITypeInfo* face = nullptr;
    lib->GetTypeInfoOfGuid(IID__Sorvanel, &face);
    check(face && nameOf(face) == "_Sorvanel", "interface _Sorvanel");
    if (face) {
        TYPEATTR* a = nullptr;
        face->GetTypeAttr(&a);
        const WORD want = TYPEFLAG_FHIDDEN | TYPEFLAG_FDUAL | TYPEFLAG_FDISPATCHABLE;
        // A dual interface looked up by its GUID is described from its dispatch side, hence
        // TKIND_DISPATCH here. Its other side is fetched below.
        check(a->typekind == TKIND_DISPATCH && (a->wTypeFlags & want) == want,
              "_Sorvanel is a hidden dual dispatch interface, flags " + hex(a->wTypeFlags));
        face->ReleaseTypeAttr(a);

        // The method table: Rahmen then ZeichneLappen, right after IDispatch's seven slots.
        HREFTYPE ref = 0;
        ITypeInfo* table = nullptr;
        // For a dual interface, index -1 leads from the dispatch description to the matching
        // TKIND_INTERFACE one. Only there do the functions show their real slots and their
        // HRESULT.
        face->GetRefTypeOfImplType(static_cast<UINT>(-1), &ref);
        face->GetRefTypeInfo(ref, &table);
        check(table != nullptr, "_Sorvanel has a method table");
        if (table) {
            table->GetTypeAttr(&a);
            // cFuncs leaves out what is inherited, so IDispatch's methods do not count towards the
            // two.
            check(a->typekind == TKIND_INTERFACE && a->cFuncs == 2, "two methods of its own");
            check((a->wTypeFlags & TYPEFLAG_FOLEAUTOMATION) != 0, "its method table is automation-compatible");
            table->ReleaseTypeAttr(a);
            const char* names[] = {"Rahmen", "ZeichneLappen"};
            for (UINT i = 0; i < 2; ++i) {
                FUNCDESC* f = nullptr;
                if (FAILED(table->GetFuncDesc(i, &f))) {
                    fail(std::string("method ") + names[i]);
                    continue;
                }
                // oVft is a byte offset, so it depends on the pointer size. IUnknown has 3 slots
                // and IDispatch adds 4, which puts Rahmen in slot 7: offset 28 with 4-byte
                // pointers, 56 with 8-byte ones. ZeichneLappen follows at 32 or 64. Callers bound
                // to the table rely on this order.
                check(nameOf(table, f->memid) == names[i] && f->oVft == static_cast<SHORT>((7 + i) * sizeof(void*)),
                      std::string(names[i]) + " is method " + std::to_string(i + 1) + " after IDispatch");
                check(f->elemdescFunc.tdesc.vt == VT_HRESULT, std::string(names[i]) + " returns no result");
                if (i == 0) {
                    // The count is tested before the loop, which runs only while right holds, so
                    // the parameter array is never read past its end when there are fewer than
                    // four.
                    bool right = f->cParams == 4;
                    const VARTYPE want[] = {VT_VARIANT, VT_VARIANT, VT_VARIANT, VT_I2};
                    for (SHORT p = 0; right && p < 4; ++p) {
                        const ELEMDESC& e = f->lprgelemdescParam[p];
                        // VT_PTR has to be tested first: lptdesc shares a union with other members
                        // and is a valid pointer only for such types. Each argument must be a
                        // pointer to the wanted type and be marked both in and out, which is how a
                        // by-reference argument appears.
                        right = e.tdesc.vt == VT_PTR && e.tdesc.lptdesc->vt == want[p] &&
                                (e.paramdesc.wParamFlags & (PARAMFLAG_FIN | PARAMFLAG_FOUT)) ==
                                    (PARAMFLAG_FIN | PARAMFLAG_FOUT);
                    }
                    check(right, "Rahmen(X1, Y1, X2 As Variant, Y2 As Integer), all by reference");
                    BSTR params[5] = {};
                    UINT got = 0;
                    // The first name returned is the method's own and the arguments follow, so
                    // four arguments make five names. Each is a BSTR to be freed here, and
                    // SysFreeString accepts the null ones left when fewer come back.
                    table->GetNames(f->memid, params, 5, &got);
                    check(got == 5 && narrow(params[1]) == "X1" && narrow(params[2]) == "Y1" &&
                              narrow(params[3]) == "X2" && narrow(params[4]) == "Y2",
                          "Rahmen's arguments are named X1, Y1, X2, Y2");
                    for (BSTR& p : params) SysFreeString(p);
                } else {
                    check(f->cParams == 0, "ZeichneLappen takes no arguments");
                }
                table->ReleaseFuncDesc(f);
            }
            table->Release();
        }
    }

    ITypeInfo* events = nullptr;
    lib->GetTypeInfoOfGuid(DIID___Sorvanel, &events);
    check(events && nameOf(events) == "__Sorvanel", "event interface __Sorvanel");
    if (events) {
        TYPEATTR* a = nullptr;
        events->GetTypeAttr(&a);
        check(a->typekind == TKIND_DISPATCH && (a->wTypeFlags & TYPEFLAG_FHIDDEN) && !(a->wTypeFlags & TYPEFLAG_FDUAL),
              "__Sorvanel is a hidden dispatch interface");
        check(a->cVars == 0 && a->cFuncs == 0, "__Sorvanel has no members");
        events->ReleaseTypeAttr(a);
    }

    std::vector<GUID> libraries;
    for (UINT i = 0; i < lib->GetTypeInfoCount(); ++i) {
        ITypeInfo* info = nullptr;
        if (SUCCEEDED(lib->GetTypeInfo(i, &info))) {
            referencedLibraries(info, libraries);
            info->Release();
        }
    }
    // stdole2.tlb's identifier.
    const GUID stdole = {0x00020430, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    // Starting from a non-empty list keeps the check from passing when the walk resolved nothing
    // at all. The library's own identifier is allowed in the loop because the class refers to
    // interfaces of the same library.
    bool onlyStdole = !libraries.empty();
    for (const GUID& g : libraries) onlyStdole = onlyStdole && (IsEqualGUID(g, stdole) || IsEqualGUID(g, LIBID_XSorvanel));
    check(onlyStdole, "the library refers to no other library than stdole2.tlb");
    // An extra type, even one nothing refers to, would make this count differ from three.
    check(lib->GetTypeInfoCount() == 3, "the library holds the class and its two interfaces");

    if (face) face->Release();
    if (events) events->Release();
    if (coclass) coclass->Release();
    lib->Release();
}

// Looks in the string table of this one language and code page. The text found lies inside block,
// so block must stay alive until the string has been copied out. A missing name gives "(none)",
// which keeps it apart from a string that is present but empty.
std::wstring versionString(const std::vector<BYTE>& block, const wchar_t* name) {
    wchar_t* text = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&text), &length) || text == nullptr)
        return L"(none)";
    // The length may include the closing null, which is dropped: 1.02 with its null has length 5
    // and yields 4 characters. A length of 0 yields the empty string.
    return std::wstring(text, length > 0 && text[length - 1] == 0 ? length - 1 : length);
}

// The module's resources: the toolbox picture and the version information.
void checkResources(const std::wstring& module) {
    // Mapped as data, the module runs no code of its own and its imports are not resolved, so this
    // looks at the file alone.
    HMODULE file = LoadLibraryExW(module.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    HRSRC found = file ? FindResourceW(file, MAKEINTRESOURCEW(30000), reinterpret_cast<LPCWSTR>(RT_BITMAP)) : nullptr;
    // A bitmap resource starts directly with the info header, without the file header of a .bmp.
    // The pointer leads into the mapped module, so it has to be read before FreeLibrary.
    const auto* header = found ? static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(file, found))) : nullptr;
    check(header && header->biWidth == 16 && header->biHeight == 15 && header->biBitCount == 24,
          "the toolbox bitmap 30000 is 16 x 15 pixels at 24 bits per pixel");
    if (file) FreeLibrary(file);

    DWORD ignored = 0;
    // A module without version information gives size 0 and an empty block, so read below becomes
    // false without a second call.
    std::vector<BYTE> block(GetFileVersionInfoSizeW(module.c_str(), &ignored));
    const bool read = !block.empty() &&
                      GetFileVersionInfoW(module.c_str(), 0, static_cast<DWORD>(block.size()), block.data());
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT size = 0;
    // The build's version, as numbers and in the control's text form: major, two-digit minor.
    const DWORD high = MAKELONG(SORVANEL_VERSION_MINOR, SORVANEL_VERSION_MAJOR);
    // MAKELONG takes the low word first. Version 1.2.3 gives high = 0x00010002 and low =
    // 0x00030000, the fourth number being 0, and the text 1.02.
    const DWORD low = MAKELONG(0, SORVANEL_VERSION_PATCH);
    wchar_t versionText[16] = {};
    swprintf(versionText, 16, L"%u.%02u", unsigned{SORVANEL_VERSION_MAJOR}, unsigned{SORVANEL_VERSION_MINOR});
    // read comes first in the chain, so the block is queried only once it has been filled. fixed
    // then points into the block.
    check(read && VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &size) && fixed &&
              fixed->dwFileVersionMS == high && fixed->dwFileVersionLS == low &&
              fixed->dwProductVersionMS == high && fixed->dwProductVersionLS == low,
          "file and product version " + std::to_string(SORVANEL_VERSION_MAJOR) + "." +
              std::to_string(SORVANEL_VERSION_MINOR) + "." + std::to_string(SORVANEL_VERSION_PATCH) + ".0");
    if (!read) return;
    const struct {
        const wchar_t* name;
        const wchar_t* value;
    } strings[] = {
        {L"FileVersion", versionText},    {L"ProductVersion", versionText},
        {L"InternalName", L"Sorvanel"},   {L"ProductName", L"Sorvanel"},
        {L"OriginalFilename", L"Sorvanel.ocx"}, {L"OLESelfRegister", L""},
    };
    for (const auto& s : strings) {
        const std::wstring got = versionString(block, s.name);
        check(got == s.value, "version string " + narrow(s.name) + " = \"" + narrow(got.c_str()) + "\"");
    }
}

}  // namespace

// Expects the module to have been registered beforehand, as nothing here registers it. The file's
// resources, the keys and the type library are checked before the control is created, so a failure
// to create it can be read against what was found missing earlier.
int registered(const std::wstring& ocx) {
    checkResources(fullPath(ocx));
    const std::wstring module = fullPath(ocx);
    for (const Key& k : expectedKeys(module)) {
        const std::string where = narrow(k.path.c_str()) + (k.name ? " " + narrow(k.name) : "");
        // Asked first so that a missing key is reported as such and not as a key holding "(none)".
        if (!keyExists(k.path)) {
            fail("key " + where + " written");
            continue;
        }
        // Here the default value is not read at all, so whatever it holds is accepted.
        if (k.expected.empty()) {
            check(true, "key " + where + " written");
            continue;
        }
        const std::wstring got = value(k.path, k.name);
        // Values that name the module are paths, whose letter case may differ from the argument's.
        // The others, such as Apartment or the GUIDs, must match exactly.
        const bool same = k.expected == module || k.expected == module + L", 30000"
                              ? sameFile(got, k.expected)
                              : got == k.expected;
        check(same, "key " + where + " = " + narrow(got.c_str()));
    }
    checkTypeLibrary();

    // A client creates the control by its ProgID, as containers do.
    RegisteredHost host;
    CLSID clsid{};
    check(SUCCEEDED(CLSIDFromProgID(L"XSorvanel.Sorvanel", &clsid)) && IsEqualCLSID(clsid, CLSID_Sorvanel),
          "the ProgID XSorvanel.Sorvanel names the class");
    IDispatch* control = nullptr;
    // Uses the identifier the ProgID gave, not the constant, so creation depends on the registry's
    // whole chain from name to class to module.
    const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&control));
    check(SUCCEEDED(hr) && control, "a client creates the control by ProgID: " + hex(hr));
    if (control) {
        IProvideClassInfo2* info = nullptr;
        GUID source{};
        // The order of the conditions matters: info may be used only after QueryInterface has
        // succeeded, and source only after GetGUID has.
        check(SUCCEEDED(control->QueryInterface(IID_IProvideClassInfo2, reinterpret_cast<void**>(&info))) &&
                  SUCCEEDED(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source)) &&
                  IsEqualGUID(source, DIID___Sorvanel),
              "the control names __Sorvanel as its event interface");
        if (info) info->Release();
        IConnectionPointContainer* points = nullptr;
        IConnectionPoint* point = nullptr;
        // Likewise points is used only when the query succeeded. Both pointers start as null, so
        // the releases below cover a failure at either step.
        check(SUCCEEDED(control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points))) &&
                  SUCCEEDED(points->FindConnectionPoint(DIID___Sorvanel, &point)),
              "the control offers a connection point for __Sorvanel");
        if (point) point->Release();
        if (points) points->Release();
        control->Release();
    }
    return summary();
}

// To be run once the module has been unregistered, with the same path that registered was given.
int unregistered(const std::wstring& ocx) {
    for (const Key& k : expectedKeys(fullPath(ocx))) {
        // An entry with a value name shares its key with an entry for the default value, so
        // testing it would only repeat that check.
        if (k.name) continue;
        check(!keyExists(k.path), "no key " + narrow(k.path.c_str()) + " after unregistration");
    }
    // The table names only the deepest key of the type library. This asks for the library's top
    // key, which would remain if just the lower ones were deleted.
    check(!keyExists(L"TypeLib\\" + wide(text(LIBID_XSorvanel))), "no type library key after unregistration");
    CLSID clsid{};
    check(FAILED(CLSIDFromProgID(L"XSorvanel.Sorvanel", &clsid)), "the ProgID is gone");
    return summary();
}

int unserved(const std::wstring& ocx) {
    // This bitness's module is gone, the other's still serves the class from the other view.
    check(!keyExists(clsidKey()), "no class key in this bitness's view");
    const std::wstring library = L"TypeLib\\" + wide(text(LIBID_XSorvanel)) + L"\\1.0\\409\\";
    check(!keyExists(library + ThisSystem), "no type library entry of this bitness");
    // Together with the line before, this shows that removing one bitness deletes its own entry
    // and not the whole locale key that both share.
    check(keyExists(library + OtherSystem), "the other bitness's type library entry stays");
    check(keyExists(L"Interface\\" + wide(text(IID__Sorvanel))), "the interface keys stay");
    CLSID clsid{};
    check(SUCCEEDED(CLSIDFromProgID(L"XSorvanel.Sorvanel", &clsid)), "the shared ProgID stays");
    IDispatch* control = nullptr;
    const HRESULT hr =
        CoCreateInstance(CLSID_Sorvanel, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&control));
    // The exact code matters: a class still registered whose module cannot be loaded would fail
    // with another error, and that would not pass.
    check(hr == REGDB_E_CLASSNOTREG && !control, "this bitness cannot create the class: " + hex(hr));
    if (control) control->Release();
    (void)ocx;
    return summary();
}

// Loads the module directly and asks DllCanUnloadNow after each step. The steps build on each
// other: each expectation counts on the objects and locks left by the earlier ones, so a step
// added or moved must leave the balance the next one assumes. The module stays loaded to the end,
// which keeps the two function pointers valid.
int unload(const std::wstring& ocx) {
    RegisteredHost host;
    HMODULE module = LoadLibraryW(ocx.c_str());
    if (!module) {
        fail("loading the module");
        return summary();
    }
    using CanUnload = HRESULT(STDAPICALLTYPE*)();
    using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
    auto canUnload = reinterpret_cast<CanUnload>(reinterpret_cast<void*>(GetProcAddress(module, "DllCanUnloadNow")));
    auto getClassObject =
        reinterpret_cast<GetClassObject>(reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
    check(canUnload && getClassObject && GetProcAddress(module, "DllRegisterServer") &&
              GetProcAddress(module, "DllUnregisterServer"),
          "the module exports the four entry points");
    // Both are called from here on, so a missing export has to end the test.
    if (!canUnload || !getClassObject) return summary();
    // Each call hands its caller a reference of its own to release, or null when the module
    // refuses.
    auto factory = [&] {
        IClassFactory* f = nullptr;
        getClassObject(CLSID_Sorvanel, IID_IClassFactory, reinterpret_cast<void**>(&f));
        return f;
    };
    auto expect = [&](bool unloadable, const std::string& when) {
        // S_OK and S_FALSE are both success codes, so SUCCEEDED could not tell them apart and the
        // result is compared exactly.
        const HRESULT hr = canUnload();
        check(hr == (unloadable ? S_OK : S_FALSE), std::string("DllCanUnloadNow ") + (unloadable ? "true" : "false") +
                                                       " " + when + ": " + hex(hr));
    };

    IClassFactory* none = nullptr;
    // An interface's identifier serves here as a class the module does not offer.
    check(getClassObject(IID_IDispatch, IID_IClassFactory, reinterpret_cast<void**>(&none)) ==
              CLASS_E_CLASSNOTAVAILABLE,
          "no class factory for another class");
    expect(true, "before anything is made");

    IClassFactory* f = factory();
    check(f != nullptr, "DllGetClassObject hands out a class factory");
    if (!f) return summary();
    expect(false, "while a class factory lives");
    // The lock has to outlast the factory it was taken through. Once the factory is released, the
    // lock alone must keep the module loaded.
    f->LockServer(TRUE);
    f->Release();
    expect(false, "while a lock is held and no object lives");
    // The unlock goes through a newly requested factory, so the lock must be counted for the
    // module and not for one factory.
    f = factory();
    f->LockServer(FALSE);
    f->Release();
    expect(true, "after the lock is released with its factory");
    f = factory();
    // The lock count is already 0 here and must not fall below it. A count that went to -1 would
    // be back at 0 after the next lock, and the module would call itself unloadable while locked,
    // which the check after that lock would catch.
    f->LockServer(FALSE);
    f->Release();
    expect(true, "after an unlock that no lock matches");
    f = factory();
    f->LockServer(TRUE);
    f->Release();
    expect(false, "while a lock taken after the unmatched unlock is held");
    f = factory();
    f->LockServer(FALSE);
    f->Release();
    expect(true, "after that lock is released");

    f = factory();
    IUnknown* control = nullptr;
    f->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&control));
    // Released before the check, so that the control alone accounts for the module staying in use.
    f->Release();
    check(control != nullptr, "the factory creates a control");
    expect(false, "while a control lives");
    IConnectionPointContainer* points = nullptr;
    IConnectionPoint* point = nullptr;
    control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points));
    if (points) {
        points->FindConnectionPoint(DIID___Sorvanel, &point);
        points->Release();
    }
    control->Release();
    // The container interface and the control are released by now, so a connection point that was
    // obtained is the last thing in use and the answer must be false. If none was obtained,
    // nothing is left and the answer must be true.
    expect(point == nullptr, "while only the control's connection point lives");
    if (point) point->Release();
    expect(true, "after the last object is released");
    IClassFactory* aggregated = factory();
    IUnknown* inner = nullptr;
    // The factory merely serves as a non-null outer object. IID_IUnknown is what COM requires when
    // aggregating, so the refusal cannot be put down to the interface asked for.
    check(aggregated && aggregated->CreateInstance(reinterpret_cast<IUnknown*>(aggregated), IID_IUnknown,
                                                   reinterpret_cast<void**>(&inner)) == CLASS_E_NOAGGREGATION,
          "the control refuses aggregation");
    if (aggregated) aggregated->Release();
    // A refused creation must leave no count behind, or the module could never be unloaded
    // afterwards.
    expect(true, "after a refused creation");
    return summary();
}

}  // namespace wine_test
