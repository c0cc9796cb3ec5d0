// Draws the Windows installers' pictures from the panel's own artwork, the cloth and the bubble:
//   sorvanel-make-installer-art CLOTH.svg BUBBLE.svg ICON.ico WIZARD.bmp
// ICON.ico holds the cloth with a bubble at 16, 24, 32, 48 and 256 pixels (32-bit with alpha; the
// largest PNG-compressed, as Windows keeps it), the installers' and the list of programs' icon.
// WIZARD.bmp is the 164 x 314 picture beside the welcome and the finish page, 24-bit.

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSvgRenderer>
#include <QtEndian>

#include <cstdio>
#include <vector>

namespace {

struct Art {
    QSvgRenderer cloth;
    QSvgRenderer bubble;
};

// The cloth upright on the left, a bubble over its lower right corner.
QImage icon(Art& art, int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    art.cloth.render(&painter, QRectF(0.04 * s, 0.02 * s, 0.64 * s, 0.88 * s));
    art.bubble.render(&painter, QRectF(0.40 * s, 0.36 * s, 0.58 * s, 0.62 * s));
    return image;
}

// The panel's light work area, the cloth wiping down through a trail of bubbles.
QImage wizard(Art& art) {
    constexpr int Width = 164;
    constexpr int Height = 314;
    QImage image(Width, Height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 0, Height);
    back.setColorAt(0, QColor(0xf2, 0xf6, 0xf9));
    back.setColorAt(1, QColor(0xc9, 0xdd, 0xec));
    painter.fillRect(image.rect(), back);
    const QRectF bubbles[] = {{14, 18, 40, 46}, {102, 44, 26, 30}, {20, 240, 48, 56}, {100, 262, 30, 35}};
    for (const QRectF& r : bubbles) art.bubble.render(&painter, r);
    art.cloth.render(&painter, QRectF(24, 72, 116, 160));
    painter.end();
    return image.convertToFormat(QImage::Format_RGB888);
}

void put16(QByteArray& out, quint16 v) {
    v = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&v), 2);
}

void put32(QByteArray& out, quint32 v) {
    v = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&v), 4);
}

// One image of an icon file as Windows reads it: a 32-bit bottom-up DIB, its height doubled
// for the AND mask that follows, set where the image is transparent.
QByteArray dibOf(const QImage& image) {
    const int w = image.width();
    const int h = image.height();
    const int maskStride = ((w + 31) / 32) * 4;
    QByteArray out;
    put32(out, 40);
    put32(out, static_cast<quint32>(w));
    put32(out, static_cast<quint32>(2 * h));
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    put32(out, static_cast<quint32>(w * h * 4 + maskStride * h));
    for (int i = 0; i < 4; ++i) put32(out, 0);
    for (int y = h - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            out.append(static_cast<char>(qBlue(row[x])));
            out.append(static_cast<char>(qGreen(row[x])));
            out.append(static_cast<char>(qRed(row[x])));
            out.append(static_cast<char>(qAlpha(row[x])));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QByteArray mask(maskStride, '\0');
        for (int x = 0; x < w; ++x)
            if (qAlpha(row[x]) == 0) mask[x / 8] = static_cast<char>(mask[x / 8] | (0x80 >> (x % 8)));
        out.append(mask);
    }
    return out;
}

QByteArray pngOf(const QImage& image) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

QByteArray iconFile(Art& art) {
    const int sizes[] = {16, 24, 32, 48, 256};
    std::vector<QByteArray> images;
    for (int size : sizes) {
        // Straight alpha, as icon files hold it.
        const QImage image = icon(art, size).convertToFormat(QImage::Format_ARGB32);
        images.push_back(size == 256 ? pngOf(image) : dibOf(image));
    }
    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, static_cast<quint16>(images.size()));
    quint32 offset = 6 + 16 * static_cast<quint32>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int size = sizes[i];
        out.append(static_cast<char>(size == 256 ? 0 : size));
        out.append(static_cast<char>(size == 256 ? 0 : size));
        out.append('\0');
        out.append('\0');
        put16(out, 1);
        put16(out, 32);
        put32(out, static_cast<quint32>(images[i].size()));
        put32(out, offset);
        offset += static_cast<quint32>(images[i].size());
    }
    for (const QByteArray& image : images) out.append(image);
    return out;
}

bool write(const char* path, const QByteArray& data) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size()) {
        std::fprintf(stderr, "sorvanel-make-installer-art: cannot write %s\n", path);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: sorvanel-make-installer-art CLOTH.svg BUBBLE.svg ICON.ico WIZARD.bmp\n");
        return 2;
    }
    Art art;
    if (!art.cloth.load(QString::fromLocal8Bit(argv[1])) || !art.bubble.load(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "sorvanel-make-installer-art: cannot read the artwork %s, %s\n", argv[1], argv[2]);
        return 1;
    }
    if (!write(argv[3], iconFile(art))) return 1;
    QByteArray bitmap;
    QBuffer buffer(&bitmap);
    buffer.open(QIODevice::WriteOnly);
    if (!wizard(art).save(&buffer, "BMP") || !write(argv[4], bitmap)) return 1;
    return 0;
}
