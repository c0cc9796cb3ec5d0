#pragma once

#include <functional>
#include <string>

#include <QImage>

#include "platform/platform.h"
#include "platform/std_files.h"

namespace sorvanel::qt {

// A picture loaded from a file, as the panel's background shows it.
class QtPicture : public Picture {
public:
    QtPicture(std::string fileName, QImage image) : fileName_(std::move(fileName)), image_(std::move(image)) {}
    const std::string& fileName() const override { return fileName_; }
    const QImage& image() const { return image_; }

private:
    std::string fileName_;
    QImage image_;
};

// Reads a bitmap, GIF, PNG or JPEG file; fails with "File not found" when there is
// no such regular file (a FIFO, a device or a folder of that name is never waited on)
// and with "Invalid picture" when it holds no picture Qt can read. open opens the file;
// whatever it fails with, the picture is a file that is not there.
using FileOpener = std::function<FileDescriptor(const std::string& fileName)>;
QImage readImageFile(const std::string& fileName, const FileOpener& open = openRegularFile);

}  // namespace sorvanel::qt
