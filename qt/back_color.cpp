/*
 * Paints a panel's still parts into one image and takes each painted area out of the region that
 * remains plain back colour.
 */
#include "qt/back_color.h"

#include <QPainter>

#include "qt/elements/pixels.h"
#include "qt/image_file.h"

namespace sorvanel::qt {

Background composeBackground(QSize size, const PanelScene& scene) {
    // At least 1 x 1, since a painter cannot work on an empty image.
    Background b{QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32), QRegion()};
    b.image.fill(toQColor(scene.backColor()));
    b.backColorOnly = QRegion(b.image.rect());
    QPainter painter(&b.image);
    if (auto* picture = dynamic_cast<const QtPicture*>(scene.picture().get())) {
        painter.drawImage(QPoint(0, 0), picture->image());
        b.backColorOnly -= picture->image().rect();
    }
    for (const PixelStroke& s : scene.persistentStrokes()) {
        drawStroke(painter, s);
        b.backColorOnly -= strokeArea(s);
    }
    return b;
}

QRect strokeArea(const PixelStroke& s) { return toQRect(s.bounds()).adjusted(-1, -1, 1, 1); }

bool coversArea(const QRegion& region, const QRect& area) {
    constexpr int MostPieces = 64;
    if (region.rectCount() > MostPieces) return false;
    // The region's rectangles do not overlap: they cover the area where their parts in it add up to it.
    long long covered = 0;
    // For a 10 x 10 area, pieces of 10 x 4 and 10 x 6 add up to 100 and cover it; a piece outside
    // adds 0.
    for (const QRect& r : region) {
        const QRect in = r & area;
        covered += static_cast<long long>(in.width()) * in.height();
    }
    return covered == static_cast<long long>(area.width()) * area.height();
}

}  // namespace sorvanel::qt
