#include "qt/back_color.h"

#include <QPainter>

#include "qt/elements/pixels.h"
#include "qt/image_file.h"

namespace sorvanel::qt {

Background composeBackground(QSize size, const PanelScene& scene) {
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

void drawStroke(QPainter& painter, const PixelStroke& s) {
    const QPoint from(s.x1, s.y1), to(s.x2, s.y2);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(toQColor(s.color), 1));
    painter.setBrush(Qt::NoBrush);
    if (s.kind == Stroke::Kind::Line) {
        painter.drawLine(from, to);
    } else {
        // A box's outline runs through both corners' pixels.
        const QRect corners = QRect(from, to).normalized();
        painter.drawRect(QRect(corners.topLeft(), QSize(corners.width() - 1, corners.height() - 1)));
    }
}

QRect strokeArea(const PixelStroke& s) { return toQRect(s.bounds()).adjusted(-1, -1, 1, 1); }

bool coversArea(const QRegion& region, const QRect& area) {
    constexpr int MostPieces = 64;
    if (region.rectCount() > MostPieces) return false;
    // The region's rectangles do not overlap: they cover the area where their parts in it add up to it.
    long long covered = 0;
    for (const QRect& r : region) {
        const QRect in = r & area;
        covered += static_cast<long long>(in.width()) * in.height();
    }
    return covered == static_cast<long long>(area.width()) * area.height();
}

}  // namespace sorvanel::qt
