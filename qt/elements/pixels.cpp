#include "qt/elements/pixels.h"

#include <algorithm>
#include <cmath>

#include <QStringList>

#include "qt/qt_platform.h"

namespace sorvanel::qt {

QRect toQRect(const PixelRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

QColor toQColor(Color c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

QFont fontOf(const std::string& family, double pointSize, bool bold) {
    QFont font;
    QStringList families{QString::fromStdString(family)};
    // Lucida Sans Unicode is rare outside Windows; these come closest in shape and coverage.
    if (family == "Lucida Sans Unicode") families << QStringLiteral("Lucida Sans") << QStringLiteral("Lucida Grande");
    families << QStringLiteral("DejaVu Sans") << QStringLiteral("Liberation Sans");
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    // A point is 20 twips whatever the screen's font resolution, so text keeps its place in its element.
    if (pointSize > 0) font.setPixelSize(std::max(1, static_cast<int>(std::lround(pointSize * 20 / TwipsPerPixel))));
    font.setBold(bold);
    return font;
}

}  // namespace sorvanel::qt
