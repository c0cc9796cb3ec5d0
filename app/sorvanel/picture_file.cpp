#include "app/sorvanel/picture_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <QBuffer>
#include <QImageWriter>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvanel::app {
namespace {

namespace fs = std::filesystem;

std::string systemError(int error) { return std::strerror(error); }

// What stands at fileName when a picture may not replace it; else the permissions a picture
// replacing it keeps, none when the name is free.
std::optional<std::string> taken(const std::string& fileName, std::optional<mode_t>& permissions) {
    permissions.reset();
    struct stat st;
    if (::lstat(fileName.c_str(), &st) != 0) return errno == ENOENT ? std::nullopt : std::optional(systemError(errno));
    if (S_ISLNK(st.st_mode)) return "it is a link";
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    if (S_ISFIFO(st.st_mode)) return "it is a FIFO";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "it is a device";
    if (!S_ISREG(st.st_mode)) return "it is a socket";
    // Root may write any file: one that grants nobody writing is read-only to it too.
    if ((st.st_mode & 0222) == 0 || ::access(fileName.c_str(), W_OK) != 0) return "it is read-only";
    permissions = st.st_mode & 07777;
    return std::nullopt;
}

// A new file in the folder of fileName, which the picture fills until it is whole.
struct Beside {
    int fd = -1;
    std::string name;
};

std::optional<std::string> makeBeside(const std::string& fileName, Beside& beside) {
    static std::atomic<unsigned> made{0};
    const fs::path name(fileName);
    const fs::path folder = name.has_parent_path() ? name.parent_path() : fs::path(".");
    for (int attempt = 0; attempt < 100; ++attempt) {
        beside.name = (folder / ("." + name.filename().string() + "." + std::to_string(::getpid()) + "-" +
                                 std::to_string(made++)))
                          .string();
        beside.fd = ::open(beside.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (beside.fd >= 0) return std::nullopt;
        if (errno != EEXIST) return systemError(errno);
    }
    return systemError(EEXIST);
}

std::optional<std::string> fill(int fd, const QImage& picture, const char* format) {
    // Made in memory first: the encoder never meets a failed write, and the system's reason for one is kept.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(picture)) return writer.errorString().toStdString();
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
        if (n > 0) done += n;
        else if (n == 0 || errno != EINTR) return systemError(n == 0 ? EIO : errno);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> writePicture(const QImage& picture, const std::string& fileName, const char* format) {
    std::optional<mode_t> permissions;
    if (auto why = taken(fileName, permissions)) return why;
    Beside beside;
    if (auto why = makeBeside(fileName, beside)) return why;
    std::optional<std::string> why = fill(beside.fd, picture, format);
    // Looked at again, since the name may have been taken while the picture was written.
    if (!why) why = taken(fileName, permissions);
    if (!why && permissions && ::fchmod(beside.fd, *permissions) != 0) why = systemError(errno);
    if (!why && ::fsync(beside.fd) != 0) why = systemError(errno);
    if (::close(beside.fd) != 0 && !why) why = systemError(errno);
    if (!why && ::rename(beside.name.c_str(), fileName.c_str()) != 0) why = systemError(errno);
    if (why) ::unlink(beside.name.c_str());
    return why;
}

std::optional<std::string> pictureRefusal(const std::string& fileName) {
    std::optional<mode_t> permissions;
    if (auto why = taken(fileName, permissions)) return why;
    Beside beside;
    if (auto why = makeBeside(fileName, beside)) return why;
    ::close(beside.fd);
    ::unlink(beside.name.c_str());
    return std::nullopt;
}

}  // namespace sorvanel::app
