#include "platform/std_files.h"

#include <cerrno>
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

namespace fs = std::filesystem;

namespace sorvanel {
namespace {

class StdInputFile : public InputFile {
public:
    explicit StdInputFile(std::FILE* f) : f_(f) {}
    ~StdInputFile() override { std::fclose(f_); }
    std::size_t read(char* buffer, std::size_t size) override {
        std::size_t n = std::fread(buffer, 1, size, f_);
        if (n == 0 && std::ferror(f_)) throw failure(err::DeviceIOError);
        return n;
    }

private:
    std::FILE* f_;
};

class StdOutputFile : public OutputFile {
public:
    explicit StdOutputFile(std::FILE* f) : f_(f) {}
    ~StdOutputFile() override {
        if (f_) std::fclose(f_);
    }
    void write(std::string_view bytes) override {
        if (std::fwrite(bytes.data(), 1, bytes.size(), f_) != bytes.size()) throw failure(err::DeviceIOError);
    }
    void close() override {
        std::FILE* f = f_;
        f_ = nullptr;
        if (f && std::fclose(f) != 0) throw failure(err::DeviceIOError);
    }

private:
    std::FILE* f_;
};

}  // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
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
    if (fileName.empty() || fileName.find('\0') != std::string::npos) throw failure(err::BadFileNameOrNumber);
#ifdef _WIN32
    // No pipe stands under a name in a folder here, and a device name such as NUL opens at
    // once, to be refused below. The runtime refuses a folder, which counts as not there
    // like everything else that is no regular file.
    FileDescriptor file(::_open(fileName.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT));
    if (file.get() < 0) {
        std::error_code ec;
        const bool notThere = errno == ENOENT || std::filesystem::is_directory(fileName, ec);
        throw failure(notThere ? err::FileNotFound : err::PathFileAccessError);
    }
    struct _stat64 status;
    if (::_fstat64(file.get(), &status) != 0) throw failure(err::PathFileAccessError);
    if ((status.st_mode & _S_IFMT) != _S_IFREG) throw failure(err::FileNotFound);
#else
    // Without O_NONBLOCK the open of a FIFO waits for a writer, for ever if none comes.
    FileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) throw failure(errno == ENOENT ? err::FileNotFound : err::PathFileAccessError);
    struct stat status;
    if (::fstat(file.get(), &status) != 0) throw failure(err::PathFileAccessError);
    if (!S_ISREG(status.st_mode)) throw failure(err::FileNotFound);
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

std::optional<std::string> realNameOf(const FileDescriptor& file, const std::string& openedAs) {
#ifdef _WIN32
    (void)openedAs;
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(file.get()));
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()),
                                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return std::nullopt;
        const bool fits = n < name.size();
        name.resize(n);  // the length, or else the room needed
        if (fits) break;
    }
    if (name.starts_with(L"\\\\?\\UNC\\")) name = L"\\\\" + name.substr(8);
    else if (name.starts_with(L"\\\\?\\")) name.erase(0, 4);
    const std::u8string utf8 = fs::path(name).u8string();
    return std::string(utf8.begin(), utf8.end());
#else
    std::error_code ec;
#ifdef __linux__
    const fs::path opened = fs::read_symlink("/proc/self/fd/" + std::to_string(file.get()), ec);
    if (!ec && opened.is_absolute()) return opened.string();
#endif
    // Without /proc: the name's real path now, if it still leads to the file that is open.
    const fs::path real = fs::canonical(openedAs, ec);
    struct stat held, named;
    if (ec || ::fstat(file.get(), &held) != 0 || ::stat(real.c_str(), &named) != 0) return std::nullopt;
    if (held.st_dev != named.st_dev || held.st_ino != named.st_ino) return std::nullopt;
    return real.string();
#endif
}

std::unique_ptr<InputFile> openStdFileForReading(const std::string& fileName) {
    return inputFileOf(openRegularFile(fileName));
}

std::unique_ptr<OutputFile> createStdFileForWriting(const std::string& fileName) {
    if (fileName.empty() || fileName.find('\0') != std::string::npos) throw failure(err::BadFileNameOrNumber);
    std::FILE* f = std::fopen(fileName.c_str(), "wb");
    if (!f) throw failure(err::PathFileAccessError);
    return std::make_unique<StdOutputFile>(f);
}

}  // namespace sorvanel
