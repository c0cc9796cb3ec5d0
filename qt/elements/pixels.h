#pragma once

#include <string>

#include <QColor>
#include <QFont>
#include <QRect>

#include "panel/element_table.h"

namespace sorvanel::qt {

// The nearest whole pixel of a coordinate in twips. Element positions stay in
// twips; only drawing comes down to pixels.
int toPixels(float twips, float twipsPerPixel);

// The pixels an element covers: each edge rounded by itself, so that elements
// that meet in twips also meet on the screen.
QRect pixelRect(float left, float top, float width, float height, float twipsPerPixelX, float twipsPerPixelY);

// A colour in the container's notation &H00BBGGRR.
QColor toQColor(Color color);

// The named family where it is installed, otherwise a close one; point sizes
// follow the screen's logical resolution.
QFont fontOf(const std::string& family, double pointSize, bool bold);

}  // namespace sorvanel::qt
