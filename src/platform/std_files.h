#pragma once

#include <cstdint>
#include <memory>
#include <optional>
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

// Sequential reading of a descriptor openRegularFile gave; the reader closes it.
std::unique_ptr<InputFile> inputFileOf(FileDescriptor file);

// The size in bytes of the file a descriptor has open.
std::uint64_t fileSizeOf(const FileDescriptor& file);

// The full name, every link and ".." resolved, of the file a descriptor has open: where the
// opened file lies, whatever its name pointed to when it was opened. The system says it for
// the descriptor (/proc/self/fd on Linux, the final path of the handle on Windows); where it
// cannot, the real path of the name the file was opened by counts when it leads to the very
// file that is open. Nothing when neither tells.
std::optional<std::string> realNameOf(const FileDescriptor& file, const std::string& openedAs);

// Sequential files of the local file system, for platforms that need nothing else. Only a
// regular file is opened for reading (see openRegularFile).
std::unique_ptr<InputFile> openStdFileForReading(const std::string& fileName);
std::unique_ptr<OutputFile> createStdFileForWriting(const std::string& fileName);

}  // namespace sorvanel
