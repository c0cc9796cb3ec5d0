#pragma once

// Things that are not regular files, for tests that put one where a host expects a file.
#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>

namespace sorvanel::test {

enum class OddFile { Fifo, Folder, Device };

inline const char* nameOf(OddFile kind) {
    switch (kind) {
    case OddFile::Fifo: return "a FIFO";
    case OddFile::Folder: return "a folder";
    case OddFile::Device: return "a device";
    }
    return "?";
}

// Makes one at path, which must not exist yet. The device is a character device with the
// numbers of /dev/null: were it opened, it would read as an empty file, not as a missing
// one. Only a process that may create devices makes one; false then, and the caller skips.
inline bool makeOddFile(OddFile kind, const std::filesystem::path& path) {
    switch (kind) {
    case OddFile::Fifo: return ::mkfifo(path.c_str(), 0644) == 0;
    case OddFile::Folder: {
        std::error_code ec;
        return std::filesystem::create_directory(path, ec);
    }
    case OddFile::Device: return ::mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0;
    }
    return false;
}

inline constexpr OddFile AllOddFiles[] = {OddFile::Fifo, OddFile::Folder, OddFile::Device};

}  // namespace sorvanel::test
