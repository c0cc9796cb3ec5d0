#include "platform/std_files.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "automation/failure.h"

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

std::unique_ptr<InputFile> openStdFileForReading(const std::string& fileName) {
    FileDescriptor file = openRegularFile(fileName);
#ifdef _WIN32
    std::FILE* f = ::_fdopen(file.get(), "rb");
#else
    std::FILE* f = ::fdopen(file.get(), "rb");
#endif
    if (!f) throw failure(err::PathFileAccessError);
    file.release();  // the stream closes it now
    return std::make_unique<StdInputFile>(f);
}

std::unique_ptr<OutputFile> createStdFileForWriting(const std::string& fileName) {
    if (fileName.empty() || fileName.find('\0') != std::string::npos) throw failure(err::BadFileNameOrNumber);
    std::FILE* f = std::fopen(fileName.c_str(), "wb");
    if (!f) throw failure(err::PathFileAccessError);
    return std::make_unique<StdOutputFile>(f);
}

}  // namespace sorvanel
