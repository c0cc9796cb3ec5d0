#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace sorvanel {

// A descriptor of the system's file interface (POSIX, or the C runtime's on Windows) that
// closes itself.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor = -1) noexcept : descriptor_(descriptor) {}
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    int get() const noexcept { return descriptor_; }
    // Hands the descriptor on; whoever takes it closes it.
    int release() noexcept {
        const int d = descriptor_;
        descriptor_ = -1;
        return d;
    }

private:
    int descriptor_;
};

// Opens a regular file for reading, never waiting: a FIFO, a device or a folder of that
// name is refused at once with "File not found", as a name that is not there, because
// opening one could block the caller for ever or read without end. The descriptor it
// gives blocks on reads again and is not inherited by programs the process starts. Fails
// with "Bad file name or number" for an empty name or one with a NUL byte and "Path/File
// access error" when the file is there but cannot be opened.
FileDescriptor openRegularFile(const std::string& fileName);

// Sequential files of the local file system, for platforms that need nothing else. Only a
// regular file is opened for reading (see openRegularFile).
std::unique_ptr<InputFile> openStdFileForReading(const std::string& fileName);
std::unique_ptr<OutputFile> createStdFileForWriting(const std::string& fileName);

}  // namespace sorvanel
