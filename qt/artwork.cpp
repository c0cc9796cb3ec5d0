/*
 * Renders the built-in SVG drawings on demand and paints again only when the size, the ratio or
 * the colour asked for differs. composedOver first brings the pixmap up to date through rendered,
 * then lays it over the colour. Both return references into the cache, so a later call for the
 * same drawing can change what they refer to.
 */
#include "qt/artwork.h"

#include <cstddef>

#include <QByteArray>
#include <QPainter>

namespace sorvanel::qt {

extern const unsigned char ClothSvg[];
extern const std::size_t ClothSvgSize;
extern const unsigned char BubbleSvg[];
extern const std::size_t BubbleSvgSize;

namespace {

std::unique_ptr<QSvgRenderer> rendererOf(const unsigned char* bytes, std::size_t size) {
    // Wraps the bytes without copying them, which works because the arrays last as long as the
    // program.
    auto data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
    return std::make_unique<QSvgRenderer>(data);
}

}  // namespace

ArtworkCache::ArtworkCache() {
    cloth_.renderer = rendererOf(ClothSvg, ClothSvgSize);
    bubble_.renderer = rendererOf(BubbleSvg, BubbleSvgSize);
}

const QPixmap& ArtworkCache::rendered(Artwork artwork, QSize size, qreal ratio) {
    if (artwork == Artwork::None || size.isEmpty()) return none_;
    Drawing& d = artwork == Artwork::Cloth ? cloth_ : bubble_;
    if (d.size != size || d.ratio != ratio || d.pixmap.isNull()) {
        // Device pixels: 40 x 30 at a ratio of 1.5 makes 60 x 45, while the painter still works in
        // 40 x 30.
        d.pixmap = QPixmap(size * ratio);
        d.pixmap.setDevicePixelRatio(ratio);
        d.pixmap.fill(Qt::transparent);
        QPainter painter(&d.pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The drawings keep no aspect ratio of their own: they fill the element.
        d.renderer->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
        d.size = size;
        d.ratio = ratio;
    }
    return d.pixmap;
}

const QImage& ArtworkCache::composedOver(Artwork artwork, QSize size, qreal ratio, QRgb colour) {
    const QPixmap& pixmap = rendered(artwork, size, ratio);
    if (pixmap.isNull()) return noImage_;
    // None has already returned with the null pixmap, so anything but the cloth is the bubble.
    Drawing& d = artwork == Artwork::Cloth ? cloth_ : bubble_;
    // A repainted pixmap has a new cache key, so a new size or ratio renews the composition too.
    if (d.composedFrom != pixmap.cacheKey() || d.composedColour != colour || d.composed.isNull()) {
        d.composed = QImage(pixmap.size(), QImage::Format_RGB32);
        d.composed.setDevicePixelRatio(ratio);
        d.composed.fill(colour);
        QPainter painter(&d.composed);
        painter.drawPixmap(0, 0, pixmap);
        painter.end();
        d.composedFrom = pixmap.cacheKey();
        d.composedColour = colour;
    }
    return d.composed;
}

}  // namespace sorvanel::qt
