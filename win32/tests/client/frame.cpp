/*
 * Renders a control through IViewObject::Draw into a 32-bit DIB section and copies the pixels out
 * as a Frame, which the comparison helpers then read. drawControl clears the top byte of the
 * pixels, so they compare directly with values made by rgb. The row and column helpers go through
 * Frame::at, which checks no bounds, so callers keep coordinates inside a drawn frame.
 */
#include "win32/tests/client/frame.h"

#include <oleidl.h>

namespace wine_test {

Frame drawControl(IUnknown* control, int width, int height) {
    Frame frame;
    frame.width = width;
    frame.height = height;
    IViewObject* view = nullptr;
    // Without the interface the frame comes back with drawn false and no pixels, so at must not be
    // called on it.
    if (FAILED(control->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view))) || !view) return frame;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first, as Frame::at indexes it.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // A colour the control never draws, so that untouched pixels show.
    const std::size_t count = static_cast<std::size_t>(width) * height;
    std::fill_n(static_cast<std::uint32_t*>(bits), count, rgb(1, 2, 3));
    RECTL bounds{0, 0, width, height};
    frame.drawn = SUCCEEDED(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0));
    // GDI may batch its work; the flush finishes it before bits is read directly.
    GdiFlush();
    const auto* p = static_cast<const std::uint32_t*>(bits);
    frame.pixels.assign(p, p + count);
    for (auto& px : frame.pixels) px &= 0x00FFFFFFu;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    view->Release();
    return frame;
}

int differingPixels(const Frame& a, const Frame& b) {
    if (a.pixels.size() != b.pixels.size()) return -1;
    int n = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
    return n;
}

bool rowIs(const Frame& f, int y, int x0, int x1, std::uint32_t colour) {
    for (int x = x0; x <= x1; ++x)
        if (f.at(x, y) != colour) return false;
    return true;
}

bool columnIs(const Frame& f, int x, int y0, int y1, std::uint32_t colour) {
    for (int y = y0; y <= y1; ++y)
        if (f.at(x, y) != colour) return false;
    return true;
}

}  // namespace wine_test
