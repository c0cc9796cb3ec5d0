#pragma once

#include <memory>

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

private:
    struct Drawing {
        std::unique_ptr<QSvgRenderer> renderer;
        QPixmap pixmap;
        QSize size;
        qreal ratio = 0;
    };
    Drawing cloth_, bubble_;
    QPixmap none_;
};

}  // namespace sorvanel::qt
