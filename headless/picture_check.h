#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sorvanel {

// The bytes a picture check needs from the start of a file: the bitmap file header and
// the largest bitmap info header.
inline constexpr std::size_t BitmapHeadBytes = 14 + 124;

// The largest bitmap the headless loader takes: each side at most MaxBitmapSide pixels and
// at most MaxBitmapPixels in all (256 MiB at four bytes a pixel, the most Qt's image
// reader allocates for one picture).
inline constexpr std::int64_t MaxBitmapSide = 16384;
inline constexpr std::int64_t MaxBitmapPixels = std::int64_t{64} << 20;

// Whether a file of fileSize bytes that begins with head (its first BitmapHeadBytes, or
// all of it when shorter) is a picture the headless loader takes. A bitmap must be whole
// by its headers: a known info header, one plane, a bit depth and compression that go
// together, sides of 1 to MaxBitmapSide pixels, the colour table and masks before the pixel
// data, the pixel data inside the file and the file long enough for every row (width ×
// bit depth, padded to four bytes, times the height; for a run-length bitmap the size its
// header gives). GIF, PNG, JPEG and metafiles are taken by their signature.
bool isPictureFile(std::string_view head, std::uint64_t fileSize);

}  // namespace sorvanel
