#pragma once

#include <functional>
#include <string>

#include <QImage>
#include <QSize>

#include "hosts/picture_header.h"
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

// Reads a bitmap, GIF, PNG or JPEG file; fails with "File not found" when there is no such
// regular file (a FIFO, a device or a folder of that name is never waited on), with "Invalid
// picture" when it holds no picture Qt can read or its head tells no size (pictureSize), and
// with "Out of memory" when the bound does not admit the size its head claims
// (hosts/picture_header.h), before anything of it is decoded. Where kept is given,
// no more of the picture than that, from its top left corner, is kept (for JPEG, decoded).
// open opens the file; whatever it fails with, the picture is a file that is not there.
using FileOpener = std::function<FileDescriptor(const std::string& fileName)>;
QImage readImageFile(const std::string& fileName, const PictureBound& bound, QSize kept = QSize(),
                     const FileOpener& open = openRegularFile);

}  // namespace sorvanel::qt
