#include "qt/elements/pixels.h"

#include <QStringList>

#include "qt/qt_platform.h"

namespace sorvanel::qt {

QRect toQRect(const PixelRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

QColor toQColor(Color c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

QFont fontOf(const std::string& family, double pointSize, bool bold) {
    return fontOf(FontSpec{family, fontPixels(pointSize, TwipsPerPixel), bold});
}

QFont fontOf(const FontSpec& spec) {
    QFont font;
    QStringList families{QString::fromStdString(spec.family)};
    // Lucida Sans Unicode is rare outside Windows; these come closest in shape and coverage.
    if (spec.family == "Lucida Sans Unicode") families << QStringLiteral("Lucida Sans") << QStringLiteral("Lucida Grande");
    families << QStringLiteral("DejaVu Sans") << QStringLiteral("Liberation Sans");
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    if (spec.pixels > 0) font.setPixelSize(spec.pixels);
    font.setBold(spec.bold);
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

}  // namespace sorvanel::qt
