#include "qt/image_file.h"

#include <QFileInfo>
#include <QImageReader>

#include "automation/failure.h"

namespace sorvanel::qt {

QImage readImageFile(const std::string& fileName) {
    const QString name = QString::fromStdString(fileName);
    if (!QFileInfo(name).isFile()) throw failure(err::FileNotFound);
    QImageReader reader(name);
    QImage image = reader.read();
    if (image.isNull()) throw failure(err::InvalidPicture);
    // Palette and RLE bitmaps are drawn much faster once converted.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

}  // namespace sorvanel::qt
