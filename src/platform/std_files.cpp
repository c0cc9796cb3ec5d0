#include "platform/std_files.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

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

std::unique_ptr<InputFile> openStdFileForReading(const std::string& fileName) {
    std::error_code ec;
    if (fileName.empty() || fileName.find('\0') != std::string::npos) throw failure(err::BadFileNameOrNumber);
    if (std::filesystem::is_directory(fileName, ec)) throw failure(err::PathFileAccessError);
    std::FILE* f = std::fopen(fileName.c_str(), "rb");
    if (!f) throw failure(errno == ENOENT ? err::FileNotFound : err::PathFileAccessError);
    return std::make_unique<StdInputFile>(f);
}

std::unique_ptr<OutputFile> createStdFileForWriting(const std::string& fileName) {
    if (fileName.empty() || fileName.find('\0') != std::string::npos) throw failure(err::BadFileNameOrNumber);
    std::FILE* f = std::fopen(fileName.c_str(), "wb");
    if (!f) throw failure(err::PathFileAccessError);
    return std::make_unique<StdOutputFile>(f);
}

}  // namespace sorvanel
