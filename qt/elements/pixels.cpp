#include "qt/elements/pixels.h"

#include <cmath>

#include <QStringList>

namespace sorvanel::qt {

int toPixels(float twips, float twipsPerPixel) {
    if (!(twipsPerPixel > 0)) return 0;
    const double pixels = std::floor(double{twips} / twipsPerPixel + 0.5);
    if (!(pixels > -1e6 && pixels < 1e6)) return 0;  // nothing sensible lies this far away
    return static_cast<int>(pixels);
}

QRect pixelRect(float left, float top, float width, float height, float tx, float ty) {
    const int x0 = toPixels(left, tx), y0 = toPixels(top, ty);
    const int x1 = toPixels(left + width, tx), y1 = toPixels(top + height, ty);
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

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
    if (pointSize > 0) font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

}  // namespace sorvanel::qt
