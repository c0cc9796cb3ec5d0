/*
 * Reads the parameters, resolves names in the file tree and appends to the record, with all three
 * located beside the module file. A parameter query reads the whole file through readWhole, which
 * joins the pieces readPieces delivers, and then scans it line by line. Nothing is cached, so each
 * query sees the file's present content. Text is wide in memory and converted with narrow and
 * widen at the file boundary.
 */
#include "win32/kit/kit_files.h"

#include <io.h>

#include <filesystem>

#include "automation/failure.h"
#include "hosts/file_tree.h"
#include "platform/std_files.h"
#include "win32/com/errors.h"
#include "win32/com/module_state.h"
#include "win32/com/text.h"

namespace sorvanel::kit {

namespace fs = std::filesystem;
using win32::ModuleState;
using win32::narrow;
using win32::widen;

bool sameName(const std::wstring& a, const std::wstring& b) {
    // The ordinal comparison does not depend on the user's locale. A failed call returns 0, which
    // counts as unequal.
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

bool readPieces(const std::wstring& file, const std::function<void(std::string_view)>& take) {
    FileDescriptor opened;
    try {
        // A file that cannot be opened throws here; the catch turns that into false, before take
        // has been called.
        opened = openRegularFile(narrow(file));
    } catch (const Failure&) {
        return false;
    }
    // The buffer is reused, so a piece is valid only during the call to take. A piece may also end
    // inside a UTF-8 character, so join the pieces before decoding them.
    char buffer[4096];
    for (int got; (got = _read(opened.get(), buffer, sizeof buffer)) > 0;)
        take(std::string_view(buffer, static_cast<std::size_t>(got)));
    return true;
}

std::optional<std::string> readWhole(const std::wstring& file) {
    std::string bytes;
    if (!readPieces(file, [&](std::string_view piece) { bytes.append(piece); })) return std::nullopt;
    // An empty file gives an empty string, which differs from the nothing of an unreadable one.
    return bytes;
}

std::wstring folder() {
    std::wstring path = ModuleState::fileName();
    const std::size_t slash = path.find_last_of(L"\\/");
    // The separator is kept, so file names can be appended directly. A module name without one
    // gives an empty folder, and the names become relative to the current directory.
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring parametersFile() { return folder() + L"SorvanelKit.parameters"; }
std::wstring fileTree() { return folder() + L"SorvanelKit.files"; }
std::wstring recordFile() { return folder() + L"SorvanelKit.log"; }

void record(const std::wstring& line) {
    // Append access puts each write at the file's end, and the sharing mode lets other writers
    // keep the file open meanwhile.
    HANDLE h = CreateFileW(recordFile().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A record that cannot be opened is skipped silently, so the call being recorded goes on.
    if (h == INVALID_HANDLE_VALUE) return;
    const std::string bytes = narrow(line) + "\r\n";
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

std::optional<std::wstring> parameter(const std::wstring& name) {
    const std::optional<std::string> bytes = readWhole(parametersFile());
    if (!bytes) return std::nullopt;
    std::wstring text = widen(*bytes);
    // A byte order mark would otherwise become part of the first line's name.
    if (!text.empty() && text.front() == 0xFEFF) text.erase(0, 1);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        if (line.empty() || line.front() == L';' || line.front() == L'#') continue;
        const std::size_t equals = line.find(L'=');
        // The first matching line wins, split at its first equals sign: "a=b=c" gives "b=c" for
        // "a". Spaces are not trimmed, so "a =b" does not match "a".
        if (equals != std::wstring::npos && sameName(line.substr(0, equals), name)) return line.substr(equals + 1);
    }
    return std::nullopt;
}

bool parameterIsTrue(const std::wstring& name) {
    const std::optional<std::wstring> value = parameter(name);
    return value && (*value == L"1" || *value == L"-1" || sameName(*value, L"True"));
}

HRESULT resolve(const std::wstring& name, std::wstring& full) {
    // The same rules as every host program of the project: the tree cannot be left.
    try {
        const sorvanel::FileTree tree{fs::path(fileTree())};
        full = fs::path(widen(tree.resolve(narrow(name)))).make_preferred().wstring();
        return S_OK;
    } catch (const sorvanel::Failure& f) {
        // A Failure keeps its own number and text; other standard exceptions become error 76
        // below. In both cases full is left unchanged.
        return win32::raise(f.number(), widen(f.description()).c_str(), L"HostService");
    } catch (const std::exception&) {
        return win32::raise(76, L"Path not found", L"HostService");
    }
}

}  // namespace sorvanel::kit
