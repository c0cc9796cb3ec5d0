/*
 * Keeps a bitmap in a memory DC and enlarges it on demand without losing what was drawn. grow
 * finishes the larger bitmap in a temporary DC and only then swaps it in, so a failed creation
 * leaves the canvas unchanged.
 */
#include "win32/platform/memory_canvas.h"

#include <algorithm>

namespace sorvanel::win32 {

namespace {

HBITMAP createBitmap(HDC dc, SIZE size) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size.cx > 0 ? size.cx : 1;
    // A negative height puts the top row first. A side of zero becomes 1, since a DIB section
    // cannot be empty.
    info.bmiHeader.biHeight = -(size.cy > 0 ? size.cy : 1);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    return CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

}  // namespace

void fill(HDC dc, SIZE size, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    RECT r{0, 0, size.cx, size.cy};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

MemoryCanvas::MemoryCanvas() : dc_(CreateCompatibleDC(nullptr)) {}

MemoryCanvas::~MemoryCanvas() {
    if (dc_) {
        // A bitmap cannot be deleted while a DC holds it, so the DC's first one goes back in.
        SelectObject(dc_, original_);
        DeleteDC(dc_);
    }
    if (bitmap_) DeleteObject(bitmap_);
}

bool MemoryCanvas::grow(SIZE wanted, COLORREF colour) {
    // Each side grows on its own: 300 by 200, asked for 200 by 250, becomes 300 by 250.
    const SIZE size{std::max(wanted.cx, size_.cx), std::max(wanted.cy, size_.cy)};
    if (size.cx == size_.cx && size.cy == size_.cy && bitmap_) return true;
    HBITMAP bitmap = createBitmap(dc_, size);
    if (bitmap == nullptr) return false;
    HDC dc = CreateCompatibleDC(dc_);
    HGDIOBJ old = SelectObject(dc, bitmap);
    fill(dc, size, colour);
    if (bitmap_) BitBlt(dc, 0, 0, size_.cx, size_.cy, dc_, 0, 0, SRCCOPY);
    SelectObject(dc, old);
    DeleteDC(dc);
    HGDIOBJ previous = SelectObject(dc_, bitmap);
    if (bitmap_) {
        DeleteObject(bitmap_);
    } else {
        // Only the first growth takes out the DC's initial bitmap, the one the destructor puts
        // back.
        original_ = previous;
    }
    bitmap_ = bitmap;
    size_ = size;
    return true;
}

}  // namespace sorvanel::win32
