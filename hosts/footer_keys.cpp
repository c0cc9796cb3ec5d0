/*
 * Lays out the footer keys, finds the key under a point and executes the function behind a tap.
 * All geometry starts from footerKeyRect, so hit testing and the picture bounds agree on where a
 * key lies. A tap goes from footerKeyAt, which gives a key number or 0, to executeTappedKey, which
 * ignores numbers that have no function.
 */
#include "hosts/footer_keys.h"

#include <algorithm>
#include <exception>

namespace sorvanel {

PixelRect footerKeyRect(int barWidth, int barHeight, int key) {
    // Multiplying before dividing spreads the rounding, so neighbours share an edge and the last
    // key ends at the bar's width: at 100 pixels key 1 spans 0 to 9, key 2 9 to 18 and key 11 90
    // to 100.
    const int x0 = (key - 1) * barWidth / FooterKeyCount, x1 = key * barWidth / FooterKeyCount;
    const int gap = std::max(2, barHeight / 16);
    return {x0 + gap, gap, x1 - gap, barHeight - gap};
}

PixelRect footerKeyInside(const PixelRect& key) { return {key.left + 3, key.top + 3, key.right - 3, key.bottom - 3}; }

int footerKeyAt(const ElementModel& bar, int barWidth, int barHeight, int x, int y) {
    return footerKeyAt([&bar](int key) { return bar.keyVisible(key); }, barWidth, barHeight, x, y);
}

int footerKeyAt(const std::function<bool(int key)>& visible, int barWidth, int barHeight, int x, int y) {
    for (int k = 1; k <= FooterKeyCount; ++k) {
        const PixelRect r = footerKeyRect(barWidth, barHeight, k);
        // Right and bottom edges are exclusive, and a point in the gap between keys hits none.
        if (visible(k) && x >= r.left && x < r.right && y >= r.top && y < r.bottom) return k;
    }
    return 0;
}

PictureBound keyPictureBound(const PixelRect& inside) {
    // On a very small bar the gap and bevel can exceed the key, which makes the inside negative;
    // it then counts as 0.
    return {{std::max(0, inside.width()), std::max(0, inside.height())}, KeyPictureScaleLimit};
}

PictureBound keyPictureBound(int barWidth, int barHeight, int key) {
    return keyPictureBound(footerKeyInside(footerKeyRect(barWidth, barHeight, key)));
}

bool keyPictureAcceptable(const std::optional<PictureSize>& claimed, const PixelRect& inside) {
    return keyPictureBound(inside).admits(claimed);
}

std::optional<std::int16_t> tappedFunction(const ElementModel& bar, int key) {
    if (key < 1 || key >= FooterExitKey) return std::nullopt;
    const std::int16_t function = bar.keyCode(key);
    if (function == 0) return std::nullopt;
    return function;
}

void executeTappedKey(const ElementModel& bar, int key, const std::function<HostService*()>& service,
                      const std::function<void(const std::string&)>& lastResort) {
    const std::optional<std::int16_t> function = tappedFunction(bar, key);
    if (!function) return;
    // Asking for the service is inside the try too, so its failure also reaches lastResort; a null
    // service executes nothing and reports nothing.
    try {
        if (HostService* host = service()) host->ExecuteFunction(*function);
    } catch (const std::exception& failure) {
        lastResort("footer key " + std::to_string(key) + ": function " + std::to_string(*function) +
                   " failed: " + failure.what());
    }
}

}  // namespace sorvanel
