#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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
// opening one could block the caller for ever or read without end. On Windows a device's
// name (isWindowsDeviceName) is refused before anything is opened, and only a file on a
// disk that is no folder opens. The descriptor it gives blocks on reads again and is not
// inherited by programs the process starts. Fails with "Bad file name or number" for an
// empty name or one with a NUL byte, "Path/File access error" when the file is there but
// cannot be opened, and on Windows "Path not found" for a folder that is not there.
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

// Whether Windows takes a name for one of its devices, in whatever folder: a part of it that
// is CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9 (also with the digits ¹, ² and ³),
// CONIN$ or CONOUT$ in any letter case, before its first dot or colon and the spaces ahead
// of them (NUL.txt, "com1 .log"); or a name in the system's own namespaces (\\.\..., \??\...,
// and \\?\... other than of a drive or a share). Such a name leads to no file.
bool isWindowsDeviceName(std::string_view fileName);

// Where the real name of a file to be written must lie: false refuses the write.
using WriteCheck = std::function<bool(const std::string& realName)>;

// Sequential files of the local file system, for platforms that need nothing else. Only a
// regular file is opened for reading (see openRegularFile).
std::unique_ptr<InputFile> openStdFileForReading(const std::string& fileName);

// A file written anew without ever cutting the one that is there: the bytes go into a
// temporary file beside it (beside the file a link leads to, where the name is a link), and
// close makes them durable and renames the temporary over the file, whose permissions the
// new one keeps. A write or a close that fails, or a file object destroyed unclosed, takes
// the temporary away and leaves the file as it was. Refused before anything is written with
// "File not found" where the name is there but no regular file (a folder, a FIFO, a device,
// a device's name on Windows), or where inside is given and the real name of the file to be
// written (every link followed, at the moment the temporary exists) is not inside; with
// "Path/File access error" where the file may not be written or its folder not be written
// in; with "Bad file name or number" for an empty name or one with a NUL byte.
std::unique_ptr<OutputFile> createStdFileForWriting(const std::string& fileName, const WriteCheck& inside = {});

}  // namespace sorvanel
