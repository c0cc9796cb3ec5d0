#pragma once

#include <string>

#include <QImage>
#include <QSize>

#include "platform/platform.h"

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

// How many times as wide and as high as it is shown a picture may be. Only its header counts,
// read before anything is decoded, so that a file of a few kilobytes cannot claim a picture
// of a hundred megabytes or more.
inline constexpr int BackgroundScaleLimit = 2;  // the panel's background, shown from its top left corner
inline constexpr int KeyPictureScaleLimit = 4;  // a footer key's picture, scaled down to fit its key

// Reads a bitmap, GIF, PNG or JPEG file; fails with "File not found" when there is no such
// regular file (a FIFO, a device or a folder of that name is never waited on), with "Invalid
// picture" when it holds no picture Qt can read or its header tells no size, and with "Out of
// memory" when the header claims a picture wider or higher than largest. Where kept is given,
// no more of the picture than that, from its top left corner, is kept (for JPEG, decoded).
QImage readImageFile(const std::string& fileName, QSize largest, QSize kept = QSize());

}  // namespace sorvanel::qt
