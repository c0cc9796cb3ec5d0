#include "qt/image_file.h"

#include <QFile>
#include <QImageReader>

#include "automation/failure.h"
#include "hosts/picture_header.h"
#include "platform/std_files.h"

namespace sorvanel::qt {

QImage readImageFile(const std::string& fileName, const PictureBound& bound, QSize kept, const FileOpener& open) {
    FileDescriptor descriptor;
    try {
        descriptor = open(fileName);
    } catch (const Failure&) {
        // Whatever keeps a picture from being opened, the loader finds no such file.
        throw failure(err::FileNotFound);
    }
    QFile file;
    if (!file.open(descriptor.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        throw failure(err::FileNotFound);
    descriptor.release();  // the file closes it now
    // The size its head claims, as every platform reads it: a picture whose head tells none is
    // refused, even where Qt's reader would read on to find it.
    const QByteArray head = file.read(static_cast<qint64>(PictureHeadBytes));
    const std::optional<PictureSize> told = pictureSize(std::string_view(head.constData(), static_cast<std::size_t>(head.size())));
    if (!told || !file.seek(0)) throw failure(err::InvalidPicture);
    if (!bound.admits(told)) throw failure(err::OutOfMemory);
    // Opened by its descriptor the file has no name: its content says what picture it is,
    // as it did for a name whose extension was not the picture's.
    QImageReader reader(&file);
    const QSize claimed = reader.size();
    if (!claimed.isValid()) throw failure(err::InvalidPicture);
    if (kept.isValid() && (claimed.width() > kept.width() || claimed.height() > kept.height()))
        reader.setClipRect(QRect(QPoint(0, 0), claimed.boundedTo(kept)));
    QImage image = reader.read();
    if (image.isNull()) throw failure(err::InvalidPicture);
    // Palette and RLE bitmaps are drawn much faster once converted.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

}  // namespace sorvanel::qt
