#include "qt/image_file.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include "automation/failure.h"
#include "platform/std_files.h"

namespace sorvanel::qt {

QImage readImageFile(const std::string& fileName) {
    FileDescriptor descriptor;
    try {
        descriptor = openRegularFile(fileName);
    } catch (const Failure&) {
        // Whatever keeps a picture from being opened, the loader finds no such file.
        throw failure(err::FileNotFound);
    }
    QFile file;
    if (!file.open(descriptor.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        throw failure(err::FileNotFound);
    descriptor.release();  // the file closes it now
    QImageReader reader(&file);
    // Opened by its descriptor the file has no name, so the name's extension is given as the
    // first format to try, as a reader opened by name would; the content decides otherwise.
    reader.setFormat(QFileInfo(QString::fromStdString(fileName)).suffix().toLower().toLatin1());
    QImage image = reader.read();
    if (image.isNull()) throw failure(err::InvalidPicture);
    // Palette and RLE bitmaps are drawn much faster once converted.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

}  // namespace sorvanel::qt
