/*
 * Draws two small pictures with GDI calls into enhanced metafiles held in memory, and plays them
 * back scaled to any rectangle. Each is recorded at the first request and its handle is then kept
 * for the life of the process. While recording, small scoped objects select a pen or brush and put
 * the previous one back, so each block leaves the device context as it found it before the
 * metafile is closed.
 */
#include "win32/platform/artwork.h"

#include <iterator>

namespace sorvanel::win32 {

namespace {

// Both drawings are made on a grid of 100 units across, the metafile's frame.
constexpr int Grid = 100;

// Selects a solid pen for the length of a scope. The old pen must go back before the new one is
// deleted, because GDI objects may not be deleted while selected.
class Pen {
public:
    Pen(HDC dc, COLORREF colour, int width) : dc_(dc), pen_(CreatePen(PS_SOLID, width, colour)) {
        old_ = SelectObject(dc_, pen_);
    }
    ~Pen() {
        SelectObject(dc_, old_);
        DeleteObject(pen_);
    }

private:
    HDC dc_;
    HPEN pen_;
    HGDIOBJ old_;
};

// The same for a solid brush, which fills the shapes drawn in its scope.
class Brush {
public:
    Brush(HDC dc, COLORREF colour) : dc_(dc), brush_(CreateSolidBrush(colour)) { old_ = SelectObject(dc_, brush_); }
    ~Brush() {
        SelectObject(dc_, old_);
        DeleteObject(brush_);
    }

private:
    HDC dc_;
    HBRUSH brush_;
    HGDIOBJ old_;
};

// A recording metafile DC whose frame is width x height grid units of one pixel each.
HDC beginDrawing(int width, int height) {
    // The frame is given in hundredths of a millimetre, so grid units are converted through the
    // screen's size and resolution. On a screen 508 mm and 1920 pixels wide, 100 units become 100
    // * 50800 / 1920, rounded to 2646, or 26.46 mm.
    HDC screen = GetDC(nullptr);
    const int mmX = GetDeviceCaps(screen, HORZSIZE) * 100, pxX = GetDeviceCaps(screen, HORZRES);
    const int mmY = GetDeviceCaps(screen, VERTSIZE) * 100, pxY = GetDeviceCaps(screen, VERTRES);
    ReleaseDC(nullptr, screen);
    RECT frame{0, 0, MulDiv(width, mmX, pxX > 0 ? pxX : 1), MulDiv(height, mmY, pxY > 0 ? pxY : 1)};
    // Without a file name the metafile stays in memory. The description is two strings ending in a
    // double zero, the last of which the literal adds itself.
    return CreateEnhMetaFileW(nullptr, nullptr, &frame, L"Sorvanel\0Artwork\0");
}

// A folded cleaning cloth, taller than wide, with the stitched hem of a microfibre cloth.
HENHMETAFILE makeCloth() {
    // Multiplying first keeps the ratio in integer arithmetic: 465000 / 3360 gives 138, whereas
    // 4650 / 3360 alone would give 1.
    const int w = Grid, h = Grid * 4650 / 3360;
    HDC dc = beginDrawing(w, h);
    {
        Pen outline(dc, RGB(30, 60, 140), 2);
        Brush fill(dc, RGB(80, 130, 220));
        const POINT body[] = {{4, 8}, {w - 20, 2}, {w - 4, 18}, {w - 8, h - 6}, {10, h - 2}, {2, h / 2}};
        Polygon(dc, body, static_cast<int>(std::size(body)));
    }
    {
        Pen hem(dc, RGB(200, 220, 255), 1);
        // Polyline does not close its figure, so the first point is repeated at the end.
        const POINT stitches[] = {{10, 14}, {w - 22, 9}, {w - 11, 20}, {w - 14, h - 12}, {15, h - 9}, {9, h / 2}, {10, 14}};
        Polyline(dc, stitches, static_cast<int>(std::size(stitches)));
    }
    {
        Pen outline(dc, RGB(30, 60, 140), 2);
        Brush fold(dc, RGB(120, 165, 240));
        const POINT corner[] = {{w - 20, 2}, {w - 4, 18}, {w - 24, 22}};
        Polygon(dc, corner, static_cast<int>(std::size(corner)));
    }
    {
        Pen weave(dc, RGB(60, 105, 200), 1);
        // With h at 138 the lines start at y = 30, 42 and so on up to 114, eight in all, each
        // rising 4 units to the right.
        for (int y = 30; y < h - 14; y += 12) {
            MoveToEx(dc, 12, y, nullptr);
            LineTo(dc, w - 14, y - 4);
        }
    }
    return CloseEnhMetaFile(dc);
}

// A soap bubble: a pale disc with a white rim and a highlight.
HENHMETAFILE makeBubble() {
    // The height comes to 85500 / 735, cut to 116.
    const int w = Grid, h = Grid * 855 / 735;
    HDC dc = beginDrawing(w, h);
    {
        Pen rim(dc, RGB(255, 255, 255), 3);
        Brush fill(dc, RGB(170, 215, 250));
        Ellipse(dc, 4, 6, w - 4, h - 6);
    }
    {
        Pen none(dc, RGB(255, 255, 255), 1);
        Brush shine(dc, RGB(255, 255, 255));
        // The highlight's box runs from (25, 23) to (41, 39), a circle 16 units across in the
        // upper left of the disc.
        Ellipse(dc, w / 4, h / 5, w / 4 + w / 6, h / 5 + h / 7);
    }
    return CloseEnhMetaFile(dc);
}

}  // namespace

// The first call records both drawings, whichever is asked for. The handles are shared, so a
// caller must not delete them.
HENHMETAFILE artworkOf(Artwork artwork) {
    static const HENHMETAFILE cloth = makeCloth();
    static const HENHMETAFILE bubble = makeBubble();
    switch (artwork) {
        case Artwork::Cloth: return cloth;
        case Artwork::Bubble: return bubble;
        case Artwork::None: break;
    }
    return nullptr;
}

void drawArtwork(HDC dc, Artwork artwork, const RECT& rect) {
    // Artwork::None gives a null handle and draws nothing.
    if (HENHMETAFILE picture = artworkOf(artwork)) PlayEnhMetaFile(dc, picture, &rect);
}

}  // namespace sorvanel::win32
