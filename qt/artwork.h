#pragma once

#include <memory>

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QSvgRenderer>

#include "panel/element_table.h"

namespace sorvanel::qt {

// The cloth and the bubble, vector drawings rendered stretched to a size. The
// last rendering of each is kept, since every tick draws them again at the same size.
class ArtworkCache {
public:
    ArtworkCache();

    // A transparent pixmap of the drawing at size device-independent pixels; null for Artwork::None.
    const QPixmap& rendered(Artwork artwork, QSize size, qreal devicePixelRatio);
    // The same drawn over an opaque colour, as painting it over that colour gives it pixel for
    // pixel: copied where it lies over that colour alone, it costs no blending. Null for Artwork::None.
    const QImage& composedOver(Artwork artwork, QSize size, qreal devicePixelRatio, QRgb colour);

private:
    struct Drawing {
        std::unique_ptr<QSvgRenderer> renderer;
        QPixmap pixmap;
        QSize size;
        qreal ratio = 0;
        QImage composed;  // over composedColour, from the pixmap of composedFrom
        QRgb composedColour = 0;
        qint64 composedFrom = 0;
    };
    Drawing cloth_, bubble_;
    QPixmap none_;
    QImage noImage_;
};

}  // namespace sorvanel::qt
