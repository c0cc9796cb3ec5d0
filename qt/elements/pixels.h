#pragma once

#include <string>

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>

#include "panel/element_table.h"
#include "hosts/heading.h"
#include "platform/panel_scene.h"
#include "platform/pixels.h"

namespace sorvanel::qt {

// The pixels a rectangle of the pixel rule covers, as Qt names them.
QRect toQRect(const PixelRect& r);

// A colour in the container's notation &H00BBGGRR.
QColor toQColor(Color color);

// The named family where it is installed, otherwise a close one; a font of P points is
// P × 20 / TwipsPerPixel pixels high (rounded), on every screen.
QFont fontOf(const std::string& family, double pointSize, bool bold);
QFont fontOf(const FontChoice& font);

// Draws a stroke of the panel's background, as the scene gives it in pixels.
void drawStroke(QPainter& painter, const PixelStroke& stroke);

// Where a heading's text stands, on the screen whatever its reading direction.
Qt::Alignment qtAlignment(HeadingAlign align);
// Where a label's text stands in its element: at the top, left, right or centred.
Qt::Alignment qtAlignment(TextAlign align);

}  // namespace sorvanel::qt
