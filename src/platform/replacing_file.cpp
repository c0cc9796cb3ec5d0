// A file written anew beside the one it replaces and renamed over it once it is whole, as
// createStdFileForWriting promises: whatever stops the write, the old file stays whole.
#include "platform/std_files.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>

#ifdef _WIN32
#include <windows.h>
#include <aclapi.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "automation/failure.h"
#ifdef _WIN32
#include "platform/windows_files.h"
#endif

namespace fs = std::filesystem;

namespace sorvanel {
namespace {

// The temporary's name, beside the file's: its own name behind a dot and before random
// letters. The open that creates it takes no name that is there, and then another is tried.
constexpr int TemporaryNames = 100;

std::string randomLetters() {
    static thread_local std::mt19937 random{std::random_device{}()};
    static constexpr char letters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string out;
    for (int i = 0; i < 8; ++i) out.push_back(letters[random() % 36]);
    return out;
}

// Pieces of at most 1 GiB, which every system's write call takes.
constexpr std::size_t WritePiece = std::size_t{1} << 30;

#ifdef _WIN32

using windows_files::failureOf;

class ReplacingFile : public OutputFile {
public:
    ReplacingFile(std::wstring target, std::wstring temporary, HANDLE file)
        : target_(std::move(target)), temporary_(std::move(temporary)), file_(file) {}
    ~ReplacingFile() override {
        if (file_ != INVALID_HANDLE_VALUE) ::CloseHandle(file_);
        if (!temporary_.empty()) ::DeleteFileW(temporary_.c_str());
    }
    HANDLE handle() const { return file_; }

    void write(std::string_view bytes) override {
        while (!bytes.empty()) {
            const auto piece = static_cast<DWORD>(std::min(bytes.size(), WritePiece));
            DWORD written = 0;
            if (!::WriteFile(file_, bytes.data(), piece, &written, nullptr)) throw failureOf(::GetLastError());
            if (written == 0) throw failure(err::DeviceIOError);
            bytes.remove_prefix(written);
        }
    }
    void close() override {
        if (temporary_.empty()) return;
        // On the disk before it takes the file's place: a crash leaves the old file or the new one whole.
        const bool flushed = ::FlushFileBuffers(file_);
        const DWORD flushError = ::GetLastError();
        const bool closed = ::CloseHandle(file_);
        file_ = INVALID_HANDLE_VALUE;
        if (!flushed) throw failureOf(flushError);
        if (!closed) throw failure(err::DeviceIOError);
        // One rename, never a moment without the file (ReplaceFileW moves the old one away first on some systems).
        if (!::MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            throw failureOf(::GetLastError());
        temporary_.clear();
    }

private:
    std::wstring target_, temporary_;
    HANDLE file_;
};

// A security descriptor the system allocated.
struct FreeLocal {
    void operator()(void* memory) const { ::LocalFree(memory); }
};
using SecurityDescriptor = std::unique_ptr<void, FreeLocal>;

// The file a name leads to, its links followed, where one is there, with what the new file
// takes over from it: its attributes and its access rights. Refused unless it is a regular
// file on a disk that may be written.
struct Existing {
    bool there = false;
    std::wstring realName;
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    SecurityDescriptor security;
    PACL access = nullptr;  // inside security
};

// The attributes a new file takes over; the others belong to the file system.
constexpr DWORD KeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

Existing existingFile(const std::wstring& name) {
    const HANDLE handle = ::CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return {};
        throw failureOf(error);
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool regular = ::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &information) &&
                         !(information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
    Existing existing;
    existing.there = true;
    existing.realName = windows_files::finalNameOf(handle).value_or(name);
    existing.attributes = (information.dwFileAttributes & KeptAttributes) | FILE_ATTRIBUTE_NORMAL;
    PSECURITY_DESCRIPTOR security = nullptr;
    const DWORD read = ::GetSecurityInfo(handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                         &existing.access, nullptr, &security);
    existing.security.reset(security);
    ::CloseHandle(handle);
    if (!regular) throw failure(err::FileNotFound);
    if (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) throw failure(err::PathFileAccessError);
    if (read != ERROR_SUCCESS) throw failureOf(read);
    return existing;
}

// Gives the new file the old one's access rights: its own entries, and the folder's where
// the old file took them from it.
void giveAccess(HANDLE file, const Existing& existing) {
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (!::GetSecurityDescriptorControl(existing.security.get(), &control, &revision)) throw failureOf(::GetLastError());
    const SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION | ((control & SE_DACL_PROTECTED)
                                                                       ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                       : UNPROTECTED_DACL_SECURITY_INFORMATION);
    const DWORD set = ::SetSecurityInfo(file, SE_FILE_OBJECT, what, nullptr, nullptr, existing.access, nullptr);
    if (set != ERROR_SUCCESS) throw failureOf(set);
}

std::wstring fullName(const std::wstring& name) {
    const DWORD room = ::GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (room == 0) throw failureOf(::GetLastError());
    std::wstring full(room, L'\0');
    const DWORD length = ::GetFullPathNameW(name.c_str(), room, full.data(), nullptr);
    if (length == 0 || length >= room) throw failure(err::PathNotFound);
    full.resize(length);
    return full;
}

std::wstring folderOf(const std::wstring& name) {
    const std::size_t slash = name.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : name.substr(0, slash + 1);
}

#else

// Where a name leads once the links that stand for its last part are followed, a link that
// points where nothing is included; nothing for a loop or a link that cannot be read.
std::optional<fs::path> followLinks(fs::path name) {
    for (int links = 0; links <= 40; ++links) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(name, ec))) return name;
        const fs::path target = fs::read_symlink(name, ec);
        if (ec) return std::nullopt;
        name = target.is_absolute() ? target : name.parent_path() / target;
    }
    return std::nullopt;
}

class ReplacingFile : public OutputFile {
public:
    ReplacingFile(FileDescriptor folder, std::string name, std::string temporary, FileDescriptor file)
        : folder_(std::move(folder)), name_(std::move(name)), temporary_(std::move(temporary)), file_(std::move(file)) {}
    ~ReplacingFile() override {
        file_ = FileDescriptor();
        if (!temporary_.empty()) ::unlinkat(folder_.get(), temporary_.c_str(), 0);
    }
    void write(std::string_view bytes) override {
        while (!bytes.empty()) {
            const ssize_t n = ::write(file_.get(), bytes.data(), std::min(bytes.size(), WritePiece));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) throw failure(err::DeviceIOError);
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    void close() override {
        if (temporary_.empty()) return;
        // On the disk before it takes the file's place: a crash leaves the old file or the new one whole.
        const bool synced = ::fsync(file_.get()) == 0 || errno == EINVAL;  // EINVAL: a file system without it
        const bool closed = ::close(file_.release()) == 0;
        if (!synced || !closed) throw failure(err::DeviceIOError);
        if (::renameat(folder_.get(), temporary_.c_str(), folder_.get(), name_.c_str()) != 0)
            throw failure(err::DeviceIOError);
        temporary_.clear();
        // The rename on the disk too; the new file is in place whatever this says.
        (void)::fsync(folder_.get());
    }

private:
    FileDescriptor folder_;
    std::string name_, temporary_;
    FileDescriptor file_;
};

#endif

}  // namespace

std::unique_ptr<OutputFile> createStdFileForWriting(const std::string& fileName, const WriteCheck& inside) {
    if (fileName.empty() || fileName.find('\0') != std::string::npos) throw failure(err::BadFileNameOrNumber);
#ifdef _WIN32
    if (isWindowsDeviceName(fileName)) throw failure(err::FileNotFound);
    const std::wstring name = windows_files::wide(fileName);
    const Existing existing = existingFile(name);
    const std::wstring target = existing.there ? existing.realName : fullName(name);
    const std::wstring folder = folderOf(target), base = target.substr(folder.size());
    if (folder.empty() || base.empty()) throw failure(err::FileNotFound);
    for (int attempt = 0; attempt < TemporaryNames; ++attempt) {
        std::wstring temporary = folder + L"." + base + L"." + windows_files::wide(randomLetters());
        const HANDLE handle = ::CreateFileW(temporary.c_str(), GENERIC_WRITE | WRITE_DAC, 0, nullptr, CREATE_NEW,
                                            existing.attributes, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
            throw failureOf(error);
        }
        auto file = std::make_unique<ReplacingFile>(target, std::move(temporary), handle);
        if (existing.there) giveAccess(file->handle(), existing);
        if (inside) {
            // Where the temporary really is, its folder's links followed now, is where the file goes.
            const std::optional<std::wstring> real = windows_files::finalNameOf(file->handle());
            if (!real || !inside(windows_files::utf8(folderOf(*real) + base))) throw failure(err::FileNotFound);
        }
        return file;
    }
    throw failure(err::PathFileAccessError);
#else
    const std::optional<fs::path> target = followLinks(fileName);
    if (!target) throw failure(err::PathFileAccessError);
    const std::string base = target->filename().string();
    if (base.empty() || base == "." || base == "..") throw failure(err::FileNotFound);  // a folder's name
    const fs::path folderName = target->has_parent_path() ? target->parent_path() : fs::path(".");
    FileDescriptor folder(::open(folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) throw failure(err::PathFileAccessError);
    if (inside) {
        // The folder that is open is where the file goes, whatever its name leads to by now.
        const std::optional<std::string> real = realNameOf(folder, folderName.string());
        if (!real || !inside((fs::path(*real) / base).string())) throw failure(err::FileNotFound);
    }
    struct stat existing;
    const bool replaces = ::fstatat(folder.get(), base.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (replaces && !S_ISREG(existing.st_mode)) throw failure(err::FileNotFound);
    if (replaces && ::faccessat(folder.get(), base.c_str(), W_OK, 0) != 0) throw failure(err::PathFileAccessError);
    for (int attempt = 0; attempt < TemporaryNames; ++attempt) {
        std::string temporary = "." + base + "." + randomLetters();
        FileDescriptor descriptor(::openat(folder.get(), temporary.c_str(),
                                           O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, replaces ? 0600 : 0666));
        if (descriptor.get() < 0) {
            if (errno == EEXIST) continue;
            throw failure(err::PathFileAccessError);
        }
        const int fd = descriptor.get();
        auto file = std::make_unique<ReplacingFile>(std::move(folder), base, std::move(temporary), std::move(descriptor));
        if (replaces) {
            // The new file is the old one's: its owner where the process may give it, and its mode.
            if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
                [[maybe_unused]] const int given = ::fchown(fd, existing.st_uid, existing.st_gid);
            }
            if (::fchmod(fd, existing.st_mode & 07777) != 0) throw failure(err::PathFileAccessError);
        }
        return file;
    }
    throw failure(err::PathFileAccessError);
#endif
}

}  // namespace sorvanel
