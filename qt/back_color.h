#pragma once

#include <vector>

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>

class QPainter;

#include "platform/panel_scene.h"

namespace sorvanel::qt {

// A panel's background as its scene has it, the back colour, the picture at the top left
// corner and the persistent strokes over it, and where it is the back colour and nothing else,
// so that a screen may fill there instead of copying: all of it but the picture and what the
// strokes can touch.
struct Background {
    QImage image;
    QRegion backColorOnly;
};
Background composeBackground(QSize size, const PanelScene& scene);
// What a stroke can touch, with a pixel to spare for the pen's cap.
QRect strokeArea(const PixelStroke& stroke);
// Whether the area lies wholly in the region; false for a region of so many pieces that
// finding that out costs more than it saves.
bool coversArea(const QRegion& region, const QRect& area);

}  // namespace sorvanel::qt
