#pragma once

// The bevel frame of the panel at 1024 × 768 as the widget panel and the Qt Quick item draw it.

#include <vector>

#include <QColor>
#include <QImage>
#include <QString>

namespace sorvanel::qt::test {

// Where the first pixel of a picture of the whole panel differs from the frame's; empty where
// none does.
inline QString bevelFrameWrongAt1024(const QImage& img) {
    const QColor White(255, 255, 255), Grey(128, 128, 128), Back(192, 192, 192);
    struct Pixel {
        int x, y;
        QColor colour;
    };
    std::vector<Pixel> frame;
    // Top band at 2235 x 0.75 and +15 twips, bottom band at 10271 and 10256 twips.
    for (int x : {2, 300, 1021})
        for (const Pixel& p : {Pixel{x, 111, Back}, Pixel{x, 112, White}, Pixel{x, 113, White}, Pixel{x, 114, Back},
                               Pixel{x, 683, Back}, Pixel{x, 684, Grey}, Pixel{x, 685, Grey}, Pixel{x, 686, Back}})
            frame.push_back(p);
    // Left at 0 and 15 twips, right on the last two columns (X2 - 15 and X2 - 30).
    for (int y : {115, 400, 682})
        for (const Pixel& p : {Pixel{0, y, White}, Pixel{1, y, White}, Pixel{2, y, Back}, Pixel{1021, y, Back},
                               Pixel{1022, y, Grey}, Pixel{1023, y, Grey}})
            frame.push_back(p);
    // The mitred corners: later strokes over earlier ones, inner strokes shortened.
    for (const Pixel& p : {Pixel{1023, 112, White}, Pixel{1023, 113, Grey}, Pixel{1022, 113, White},
                           Pixel{0, 685, White}, Pixel{1, 685, Grey}, Pixel{500, 400, Back}})
        frame.push_back(p);
    if (img.size() != QSize(1024, 768)) return QString("a picture of %1 x %2").arg(img.width()).arg(img.height());
    for (const Pixel& p : frame)
        if (img.pixelColor(p.x, p.y) != p.colour)
            return QString("(%1, %2) is %3, not %4").arg(p.x).arg(p.y).arg(img.pixelColor(p.x, p.y).name(), p.colour.name());
    return {};
}

}  // namespace sorvanel::qt::test
