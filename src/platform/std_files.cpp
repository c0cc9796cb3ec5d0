/*
 * Opens existing files for reading and answers questions about file names and open files. A name
 * goes through openRegularFile, which turns away what is no regular file and yields an owned
 * descriptor; inputFileOf then makes a stream of it, which takes over the closing. System errors
 * on that path leave as thrown failures with a code from err, while finalNameOf and realNameOf
 * return nothing instead. The device-name test, the Windows conversions and realNameOf also serve
 * the code that writes files anew.
 */
#include "platform/std_files.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "automation/failure.h"
#ifdef _WIN32
#include "platform/windows_files.h"
#endif

namespace fs = std::filesystem;

namespace sorvanel {
namespace {

// Owns the stream it is given: closing the stream also closes the descriptor beneath it.
class StdInputFile : public InputFile {
public:
    explicit StdInputFile(std::FILE* f) : f_(f) {}
    ~StdInputFile() override { std::fclose(f_); }
    std::size_t read(char* buffer, std::size_t size) override {
        std::size_t n = std::fread(buffer, 1, size, f_);
        // A short count is no error by itself. Bytes read before an error are still handed out;
        // the failure is thrown once a call gets none, which tells it from the plain end of the
        // file, where 0 is returned.
        if (n == 0 && std::ferror(f_)) throw failure(err::DeviceIOError);
        return n;
    }

private:
    std::FILE* f_;
};

// ASCII letters alone, whatever the locale, so the bytes of a longer UTF-8 character pass
// unchanged.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The prefix must be given in capitals, since the text alone is converted.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (upper(text[i]) != prefix[i]) return false;
    return true;
}

// Whether one part of a name, between separators, names a device: only what stands before
// its first dot or colon counts, without the spaces at its end.
bool isDevicePart(std::string_view part) {
    // With no dot or colon the search gives npos and substr keeps the whole part. "nul .txt" is
    // cut to "nul ", then to "nul", and so counts as NUL.
    part = part.substr(0, part.find_first_of(".:"));
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    std::string name;
    for (char c : part) name.push_back(upper(c));
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (name == device) return true;
    if (name.size() < 4 || !(name.starts_with("COM") || name.starts_with("LPT"))) return false;
    const std::string_view digit = std::string_view(name).substr(3);
    // COM1 to COM9 and LPT1 to LPT9 are devices; COM0 and COM10 are not.
    if (digit.size() == 1) return digit[0] >= '1' && digit[0] <= '9';
    // A superscript digit takes two bytes in UTF-8, so it never reaches the one-byte test above.
    return digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3";  // ¹ ² ³
}

}  // namespace

// Goes by the spelling alone and opens nothing. An empty name is no device.
bool isWindowsDeviceName(std::string_view fileName) {
    std::string name(fileName);
    // Windows takes both slashes as separators, so with one spelling "//./COM1" meets the same
    // tests as its backslash form.
    for (char& c : name)
        if (c == '/') c = '\\';
    if (name.starts_with("\\\\.\\") || name.starts_with("\\??\\")) return true;
    if (name.starts_with("\\\\?\\")) {
        const std::string_view rest = std::string_view(name).substr(4);
        // Behind this prefix a drive or a UNC share goes on to the test of its parts: "\\?\C:\a"
        // does, while "\\?\PIPE\x" counts as a device at once.
        const bool drive = rest.size() >= 2 && rest[1] == ':' && upper(rest[0]) >= 'A' && upper(rest[0]) <= 'Z';
        if (!drive && !startsWithNoCase(rest, "UNC\\")) return true;
    }
    // "C:\nul.txt" gives the parts "C", "" and "nul.txt", and the third one matches. A separator
    // at the very end leaves an empty part, which matches nothing.
    for (std::size_t start = 0; start <= name.size();) {
        std::size_t end = name.find_first_of("\\:", start);
        if (end == std::string::npos) end = name.size();
        if (isDevicePart(std::string_view(name).substr(start, end - start))) return true;
        start = end + 1;
    }
    return false;
}

#ifdef _WIN32
namespace windows_files {

std::wstring wide(const std::string& utf8) {
    // The system call rejects a length of 0, so an empty text is answered here.
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    // The first call counts the room needed, the second fills it. As the size is passed, no
    // terminator is counted or written.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), length);
    return out;
}

std::string utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), length, nullptr, nullptr);
    return out;
}

// Maps a Windows error to the failure codes that the POSIX branches throw as well; an error not
// listed becomes DeviceIOError.
Failure failureOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND: return failure(err::FileNotFound);
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME: return failure(err::PathNotFound);
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_WRITE_PROTECT: return failure(err::PathFileAccessError);
        default: return failure(err::DeviceIOError);
    }
}

std::optional<std::wstring> finalNameOf(HANDLE handle) {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()),
                                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return std::nullopt;
        // The call returns the length without the terminator when the name fits, else the room
        // with it. A name of 300 characters first gives 301; the second round has that room, gets
        // 300 and ends.
        const bool fits = n < name.size();
        name.resize(n);  // the length, or else the room needed
        if (fits) break;
    }
    // The longer prefix is tested first because the shorter one matches it too:
    // "\\?\UNC\server\share" becomes "\\server\share", and "\\?\C:\a" becomes "C:\a".
    if (name.starts_with(L"\\\\?\\UNC\\")) name = L"\\\\" + name.substr(8);
    else if (name.starts_with(L"\\\\?\\")) name.erase(0, 4);
    return name;
}

}  // namespace windows_files
#endif

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        // The old descriptor moves into a local, which closes it at the end of this block, after
        // the new one is in place.
        FileDescriptor old(descriptor_);
        descriptor_ = other.release();
    }
    return *this;
}

FileDescriptor::~FileDescriptor() {
#ifdef _WIN32
    if (descriptor_ >= 0) ::_close(descriptor_);
#else
    if (descriptor_ >= 0) ::close(descriptor_);
#endif
}

FileDescriptor openRegularFile(const std::string& fileName) {
    // The system calls stop at a NUL character and would open the shorter name before it.
    if (fileName.empty() || fileName.find('\0') != std::string::npos) throw failure(err::BadFileNameOrNumber);
#ifdef _WIN32
    // A device opens at once under its name, in any folder, and some answer the open itself
    // (a serial port, a printer): refused unopened.
    if (isWindowsDeviceName(fileName)) throw failure(err::FileNotFound);
    const std::wstring name = windows_files::wide(fileName);
    // Shared for deletion too, so that a file written anew can take this one's place meanwhile.
    const HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Saved at once, as the attribute query below may overwrite the last error.
        const DWORD error = ::GetLastError();
        // A folder does not open for reading; it is no file, as everything else that is no regular file.
        const DWORD attributes = ::GetFileAttributesW(name.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) throw failure(err::FileNotFound);
        throw windows_files::failureOf(error);
    }
    BY_HANDLE_FILE_INFORMATION information{};
    // Asked of the open handle, not of the name, so the answer holds for the very file that will
    // be read.
    const bool diskFile = ::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &information) &&
                          !(information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
    if (!diskFile) {
        ::CloseHandle(handle);
        throw failure(err::FileNotFound);
    }
    // On success the descriptor owns the handle, and closing it closes both; on failure the handle
    // must still be closed here. _O_BINARY keeps line ends as they are.
    FileDescriptor file(::_open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_RDONLY | _O_BINARY));
    if (file.get() < 0) {
        ::CloseHandle(handle);
        throw failure(err::PathFileAccessError);
    }
#else
    // Without O_NONBLOCK the open of a FIFO waits for a writer, for ever if none comes.
    FileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) throw failure(errno == ENOENT ? err::FileNotFound : err::PathFileAccessError);
    struct stat status;
    if (::fstat(file.get(), &status) != 0) throw failure(err::PathFileAccessError);
    if (!S_ISREG(status.st_mode)) throw failure(err::FileNotFound);
    // O_NONBLOCK was needed for the open alone; the other flags are kept as they were.
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) throw failure(err::PathFileAccessError);
#endif
    return file;
}

std::unique_ptr<InputFile> inputFileOf(FileDescriptor file) {
#ifdef _WIN32
    std::FILE* f = ::_fdopen(file.get(), "rb");
#else
    std::FILE* f = ::fdopen(file.get(), "rb");
#endif
    // On failure the descriptor still belongs to the parameter, which closes it as the exception
    // leaves. Releasing it before this test would leak it.
    if (!f) throw failure(err::PathFileAccessError);
    file.release();  // the stream closes it now
    return std::make_unique<StdInputFile>(f);
}

std::uint64_t fileSizeOf(const FileDescriptor& file) {
#ifdef _WIN32
    struct _stat64 status;
    if (::_fstat64(file.get(), &status) != 0) throw failure(err::PathFileAccessError);
#else
    struct stat status;
    if (::fstat(file.get(), &status) != 0) throw failure(err::PathFileAccessError);
#endif
    return status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

// Tells where the open file lies now, which may differ from the name it was opened by;
// createStdFileForWriting checks its target folder this way.
std::optional<std::string> realNameOf(const FileDescriptor& file, const std::string& openedAs) {
#ifdef _WIN32
    (void)openedAs;
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(file.get()));
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    const std::optional<std::wstring> name = windows_files::finalNameOf(handle);
    if (!name) return std::nullopt;
    return windows_files::utf8(*name);
#else
    std::error_code ec;
#ifdef __linux__
    const fs::path opened = fs::read_symlink("/proc/self/fd/" + std::to_string(file.get()), ec);
    // A relative result is no place in the file system, so it falls through to the comparison
    // below.
    if (!ec && opened.is_absolute()) return opened.string();
#endif
    // Without /proc: the name's real path now, if it still leads to the file that is open.
    const fs::path real = fs::canonical(openedAs, ec);
    struct stat held, named;
    if (ec || ::fstat(file.get(), &held) != 0 || ::stat(real.c_str(), &named) != 0) return std::nullopt;
    // Device and inode together identify a file. If they differ, the name has come to lead
    // elsewhere, and no answer is given rather than a wrong one.
    if (held.st_dev != named.st_dev || held.st_ino != named.st_ino) return std::nullopt;
    return real.string();
#endif
}

std::unique_ptr<InputFile> openStdFileForReading(const std::string& fileName) {
    return inputFileOf(openRegularFile(fileName));
}

}  // namespace sorvanel
