/*
 * Translates the panel's own rectangles, colours, fonts and alignments into Qt's types, and draws
 * background strokes with them. The conversions keep no state; drawStroke alone changes something,
 * the painter's pen, brush and antialiasing, which it does not restore.
 */
#include "qt/elements/pixels.h"

#include <QPen>
#include <QStringList>

#include "qt/qt_platform.h"

namespace sorvanel::qt {

// right and bottom lie just outside the rectangle, while QRect's corner belongs to it: left 10 and
// right 20 cover pixels 10 to 19, a width of 10.
QRect toQRect(const PixelRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

// Red is in the lowest byte: 0x00FF8000 gives red 0, green 0x80 and blue 0xFF.
QColor toQColor(Color c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

QFont fontOf(const std::string& family, double pointSize, bool bold) {
    return fontOf(FontChoice{family, fontPixels(pointSize, TwipsPerPixel), bold});
}

QFont fontOf(const FontChoice& wanted) {
    QFont font;
    QStringList families{QString::fromStdString(wanted.family)};
    // Lucida Sans Unicode is rare outside Windows; these come closest in shape and coverage.
    if (wanted.family == "Lucida Sans Unicode") families << QStringLiteral("Lucida Sans") << QStringLiteral("Lucida Grande");
    // Qt tries the families in order, so these come last, after the wanted one.
    families << QStringLiteral("DejaVu Sans") << QStringLiteral("Liberation Sans");
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    // Qt accepts only a pixel size above zero; otherwise the font keeps its default size.
    if (wanted.pixels > 0) font.setPixelSize(wanted.pixels);
    font.setBold(wanted.bold);
    return font;
}

Qt::Alignment qtAlignment(HeadingAlign align) {
    switch (align) {
    case HeadingAlign::Right: return Qt::AlignRight | Qt::AlignVCenter | Qt::AlignAbsolute;
    case HeadingAlign::Centre: return Qt::AlignHCenter | Qt::AlignVCenter;
    case HeadingAlign::Left: break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter | Qt::AlignAbsolute;
}

// Without AlignAbsolute, left and right here follow the layout direction, unlike a heading's.
Qt::Alignment qtAlignment(TextAlign align) {
    switch (align) {
    case TextAlign::Right: return Qt::AlignTop | Qt::AlignRight;
    case TextAlign::Centre: return Qt::AlignTop | Qt::AlignHCenter;
    case TextAlign::Left: break;
    }
    return Qt::AlignTop | Qt::AlignLeft;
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
        // A one-pixel pen covers one pixel more than the rectangle's width and height. From (2, 3)
        // to (6, 5) corners is 5 by 3, so 4 by 2 is passed and the outline ends on (6, 5).
        painter.drawRect(QRect(corners.topLeft(), QSize(corners.width() - 1, corners.height() - 1)));
    }
}

}  // namespace sorvanel::qt
