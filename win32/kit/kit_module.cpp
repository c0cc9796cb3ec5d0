/*
 * Serves the kit's objects with their parameters, files, record, error information and late-bound
 * calls. The dispatch functions find an interface's description through describedAs, which loads
 * it from the module's type library on first use and shares it between threads from then on. The
 * file functions work beside the module and convert between UTF-8 on disk and wide text in memory.
 * Failures leave through raise, which sets the thread's error information and returns a matching
 * HRESULT.
 */
#include "win32/kit/kit_module.h"

#include <oleauto.h>

#include <deque>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "automation/failure.h"
#include "win32/com/module_state.h"
#include "hosts/file_tree.h"
#include "win32/com/object.h"

namespace sorvanel::kit {

namespace fs = std::filesystem;
using win32::ModuleState;

namespace {

// A dual interface's dispatch description and its method table.
struct Described {
    GUID guid;
    // The list keeps this reference and does not release it, so the pointers handed out stay
    // usable.
    ITypeInfo* info;
    // Null when the description refers to no method table.
    ITypeInfo* methods;
};

// Held over both the search and the insertion, so two threads cannot add the same identifier
// twice.
std::mutex descriptionsLock;
// Pointers to entries are used after the lock is released, so an entry must not be removed or
// changed once added.
std::deque<Described> descriptions;  // stays where it is while it grows

const Described* describedAs(REFGUID guid) {
    ITypeLib* library = typeLibrary();
    if (library == nullptr) return nullptr;
    std::lock_guard<std::mutex> hold(descriptionsLock);
    for (const Described& d : descriptions)
        if (IsEqualGUID(d.guid, guid)) return &d;
    ITypeInfo* info = nullptr;
    // A failed lookup is not stored, so the same identifier is looked up again at the next call.
    if (FAILED(library->GetTypeInfoOfGuid(guid, &info)) || info == nullptr) return nullptr;
    ITypeInfo* methods = nullptr;
    // A dual interface's dispatch description refers to its method table as implemented type -1.
    HREFTYPE ref = 0;
    if (SUCCEEDED(info->GetRefTypeOfImplType(static_cast<UINT>(-1), &ref))) info->GetRefTypeInfo(ref, &methods);
    // The entry is stored even when methods is null; then typeInfoOf succeeds while methodsOf
    // gives null for the same identifier.
    descriptions.push_back({guid, info, methods});
    return &descriptions.back();
}

}  // namespace

bool sameName(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

std::wstring fromUtf8(const std::string& bytes) {
    // MultiByteToWideChar treats a length of zero as an error, so empty input returns early.
    if (bytes.empty()) return {};
    // The call without a buffer only measures. As the byte count is given, no terminating null is
    // included: the 9 bytes of "Fußzeile" give 8 characters.
    const int length = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), length);
    return text;
}

std::optional<std::string> readWhole(const std::wstring& file) {
    // Sharing for writing lets the file be read while another program has it open to write.
    HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes;
    char buffer[4096];
    // A successful read of 0 bytes marks the end of the file.
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(h);
    return bytes;
}

std::wstring folder() {
    std::wstring path = ModuleState::fileName();
    const std::size_t slash = path.find_last_of(L"\\/");
    // Cutting after the last separator turns "C:\Kit\SorvanelKit.dll" into "C:\Kit\".
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring parametersFile() { return folder() + L"SorvanelKit.parameters"; }
std::wstring fileTree() { return folder() + L"SorvanelKit.files"; }
std::wstring recordFile() { return folder() + L"SorvanelKit.log"; }

std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    // Measured first and converted second, like fromUtf8, and the two calls must be given the same
    // input for the length to fit.
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), length, nullptr, nullptr);
    return bytes;
}

void record(const std::wstring& line) {
    HANDLE h = CreateFileW(recordFile().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    // The line and its ending go out in a single write, so another writer's line does not land
    // between them.
    const std::string bytes = utf8(line) + "\r\n";
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

std::optional<std::wstring> parameter(const std::wstring& name) {
    // The file is read again for each query, so an edit takes effect without reloading the module.
    const std::optional<std::string> bytes = readWhole(parametersFile());
    if (!bytes) return std::nullopt;
    std::wstring text = fromUtf8(*bytes);
    if (!text.empty() && text.front() == 0xFEFF) text.erase(0, 1);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(L'\n', start);
        // The last line may lack a newline; start then passes the text's end and the loop stops.
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        start = end + 1;
        // Lines may end in CR LF or LF alone; a carriage return left on would become part of the
        // value.
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        if (line.empty() || line.front() == L';' || line.front() == L'#') continue;
        const std::size_t equals = line.find(L'=');
        if (equals != std::wstring::npos && sameName(line.substr(0, equals), name)) return line.substr(equals + 1);
    }
    return std::nullopt;
}

bool parameterIsTrue(const std::wstring& name) {
    const std::optional<std::wstring> value = parameter(name);
    // A missing parameter is false, and so is any other text, such as "yes" or "2".
    return value && (*value == L"1" || *value == L"-1" || sameName(*value, L"True"));
}

HRESULT resolve(const std::wstring& name, std::wstring& full) {
    // The same rules as every host program of the project: the tree cannot be left.
    try {
        const sorvanel::FileTree tree{fs::path(fileTree())};
        full = fs::path(fromUtf8(tree.resolve(utf8(name)))).make_preferred().wstring();
        return S_OK;
    } catch (const sorvanel::Failure& f) {
        // Exceptions must not cross a COM call, so they become error results here. A Failure
        // brings its own number.
        return raise(f.number(), fromUtf8(f.description()).c_str(), L"HostService");
    } catch (const std::exception&) {
        return raise(76, L"Path not found", L"HostService");
    }
}

ITypeLib* typeLibrary() {
    // Loaded once, even when several threads ask together. A failed load is kept as null too and
    // is not tried again while the module stays loaded.
    static ITypeLib* library = [] {
        ITypeLib* loaded = nullptr;
        // REGKIND_NONE loads the library without writing to the registry.
        if (FAILED(LoadTypeLibEx(ModuleState::fileName().c_str(), REGKIND_NONE, &loaded))) loaded = nullptr;
        return loaded;
    }();
    return library;
}

ITypeInfo* methodsOf(REFIID iid) {
    const Described* d = describedAs(iid);
    return d ? d->methods : nullptr;
}

ITypeInfo* typeInfoOf(REFGUID guid) {
    const Described* d = describedAs(guid);
    return d ? d->info : nullptr;
}

HRESULT dispatchTypeInfo(REFIID iid, UINT index, ITypeInfo** info) {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    ITypeInfo* type = typeInfoOf(iid);
    // Also reached when the library has loaded but does not describe this interface.
    if (type == nullptr) return TYPE_E_CANTLOADLIBRARY;
    // The caller receives a reference of its own to release; the one in the list stays.
    type->AddRef();
    *info = type;
    return S_OK;
}

HRESULT dispatchNames(REFIID iid, LPOLESTR* names, UINT count, DISPID* ids) {
    ITypeInfo* methods = methodsOf(iid);
    if (methods == nullptr) return TYPE_E_CANTLOADLIBRARY;
    return DispGetIDsOfNames(methods, names, count, ids);
}

HRESULT dispatchInvoke(void* face, REFIID iid, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                       EXCEPINFO* exception, UINT* argError) {
    ITypeInfo* methods = methodsOf(iid);
    if (methods == nullptr) return TYPE_E_CANTLOADLIBRARY;
    // DispInvoke calls through the method table, so face must point to the very interface iid
    // names, not to another base of the object.
    return DispInvoke(face, methods, id, flags, params, result, exception, argError);
}

HRESULT raise(int number, const wchar_t* description, const wchar_t* source) {
    win32::com::Ref<ICreateErrorInfo> create;
    // If no error object can be made, the text is lost but the caller still gets the error result.
    if (SUCCEEDED(CreateErrorInfo(create.put()))) {
        create->SetGUID(GUID_NULL);
        create->SetDescription(const_cast<LPOLESTR>(description));
        create->SetSource(const_cast<LPOLESTR>(source));
        win32::com::Ref<IErrorInfo> info = create.query<IErrorInfo>();
        // This replaces the thread's earlier error information and takes its own reference, so the
        // local ones may go.
        SetErrorInfo(0, info.get());
    }
    // The number fills the low 16 bits: 76 becomes 0x800A004C, the form in which Visual Basic
    // recognizes its own errors.
    return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, number);
}

}  // namespace sorvanel::kit
