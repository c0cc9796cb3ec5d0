#pragma once

#include <windows.h>

namespace sorvanel::win32 {

// A top-down 32-bit DIB section selected into a memory DC of its own. It only grows: a
// container that shrinks the panel for a moment, before the panel restores its size, must
// not cut off what was drawn into it.
class MemoryCanvas {
public:
    MemoryCanvas();
    ~MemoryCanvas();
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;

    HDC dc() const { return dc_; }
    SIZE size() const { return size_; }
    // Grows to at least wanted each way, the new part filled with colour and the old one kept
    // where it was. False when the system has no room for the bitmap; it stays as it was.
    bool grow(SIZE wanted, COLORREF colour);

private:
    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ original_ = nullptr;
    SIZE size_{0, 0};
};

// Fills the rectangle from (0, 0) of that size with the colour.
void fill(HDC dc, SIZE size, COLORREF colour);

}  // namespace sorvanel::win32
