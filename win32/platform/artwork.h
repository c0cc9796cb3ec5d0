#pragma once

#include <windows.h>

#include "panel/element_table.h"

namespace sorvanel::win32 {

// The vector drawings of the cloth and the bubble, made once per process as
// enhanced metafiles; null for Artwork::None.
HENHMETAFILE artworkOf(Artwork artwork);

// Plays a drawing stretched to the rectangle.
void drawArtwork(HDC dc, Artwork artwork, const RECT& rect);

}  // namespace sorvanel::win32
