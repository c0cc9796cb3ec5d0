// sorvanel-compare-pictures EXPECTED ACTUAL [DIFFERENCE]
//   compares two pictures pixel by pixel and says how many pixels differ and where; DIFFERENCE,
//   where given, is written as ACTUAL faded with every differing pixel in magenta.
// Exit code: 0 the same pixels, 1 pixels or sizes differ, 2 a picture that cannot be read or
// written, or a bad command line.

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include <QColor>
#include <QImage>
#include <QRect>

#include "automation/failure.h"
#include "qt/image_file.h"

namespace {

// The largest picture compared: four times the largest panel's pixels on either side.
constexpr sorvanel::PictureBound Bound{{5120, 4096}, 1};

std::optional<QImage> readPicture(const std::string& fileName) {
    try {
        return sorvanel::qt::readImageFile(fileName, Bound).convertToFormat(QImage::Format_ARGB32);
    } catch (const sorvanel::Failure& failure) {
        std::fprintf(stderr, "cannot read the picture %s: %s\n", fileName.c_str(), failure.description().c_str());
        return std::nullopt;
    }
}

QImage differenceOf(const QImage& expected, const QImage& actual) {
    QImage difference(actual.size(), QImage::Format_ARGB32);
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            if (expected.pixel(x, y) != actual.pixel(x, y)) {
                difference.setPixel(x, y, qRgb(255, 0, 255));
            } else {
                // A faded grey of the pixel, so that the magenta stands out where it is.
                const int grey = 160 + qGray(actual.pixel(x, y)) * 95 / 255;
                difference.setPixel(x, y, qRgb(grey, grey, grey));
            }
        }
    return difference;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fputs("usage: sorvanel-compare-pictures EXPECTED ACTUAL [DIFFERENCE]\n", stderr);
        return 2;
    }
    const std::optional<QImage> expected = readPicture(argv[1]);
    const std::optional<QImage> actual = readPicture(argv[2]);
    if (!expected || !actual) return 2;
    if (expected->size() != actual->size()) {
        std::printf("%s is %d x %d, %s is %d x %d\n", argv[1], expected->width(), expected->height(), argv[2],
                    actual->width(), actual->height());
        return 1;
    }
    long differing = 0;
    QRect within;
    for (int y = 0; y < actual->height(); ++y)
        for (int x = 0; x < actual->width(); ++x)
            if (expected->pixel(x, y) != actual->pixel(x, y)) {
                ++differing;
                within |= QRect(x, y, 1, 1);
            }
    const long all = static_cast<long>(actual->width()) * actual->height();
    if (differing == 0) {
        std::printf("the same %d x %d pixels: %s\n", actual->width(), actual->height(), argv[2]);
        return 0;
    }
    std::printf("%ld of %ld pixels differ, within x %d to %d, y %d to %d: %s against %s\n", differing, all,
                within.left(), within.right(), within.top(), within.bottom(), argv[2], argv[1]);
    if (argc == 4) {
        if (!differenceOf(*expected, *actual).save(argv[3], "PNG")) {
            std::fprintf(stderr, "cannot write the difference %s\n", argv[3]);
            return 2;
        }
        std::printf("the differing pixels in magenta: %s\n", argv[3]);
    }
    return 1;
}
