#pragma once

// Bitmap files for the tests, written byte by byte after the format's headers.
#include <cstdint>
#include <string>

namespace sorvanel::testing {

// The headers' fields, each at its offset in the file.
struct BitmapFields {
    std::int32_t width = 4, height = 3;  // the width not below 0: the file has its every row
    std::uint16_t planes = 1, bits = 24;
    std::uint32_t compression = 0;  // 0 plain, 1 RLE8, 2 RLE4, 3 bit fields
    std::uint32_t imageBytes = 0;   // the pixel data's size, which a run-length bitmap gives
    std::uint32_t colours = 0;      // the colour table's entries; 0: all that the bit depth has
};

inline void put(std::string& bytes, std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// A whole bitmap with a version 3 info header: the file header, the info header, the colour
// table of a palette bitmap, then every row of pixels padded to four bytes (all zero), or
// imageBytes bytes for a run-length bitmap.
inline std::string bitmapFile(const BitmapFields& f) {
    const std::uint32_t entries = f.bits <= 8 ? (f.colours ? f.colours : 1u << f.bits) : 0;
    const std::uint32_t pixelsAt = 14 + 40 + entries * 4;
    const std::uint32_t rows = static_cast<std::uint32_t>(f.height < 0 ? -f.height : f.height);
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(f.width) * f.bits + 31) / 32 * 4;
    const bool packed = f.compression == 1 || f.compression == 2;
    std::string bytes(pixelsAt + (packed ? f.imageBytes : rowBytes * rows), '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(bytes, 2, static_cast<std::uint32_t>(bytes.size()), 4);
    put(bytes, 10, pixelsAt, 4);
    put(bytes, 14, 40, 4);
    put(bytes, 18, static_cast<std::uint32_t>(f.width), 4);
    put(bytes, 22, static_cast<std::uint32_t>(f.height), 4);
    put(bytes, 26, f.planes, 2);
    put(bytes, 28, f.bits, 2);
    put(bytes, 30, f.compression, 4);
    put(bytes, 34, f.imageBytes, 4);
    put(bytes, 46, f.colours, 4);
    if (packed && f.imageBytes >= 2) bytes[bytes.size() - 1] = 1;  // ends with the end of the bitmap: 0, 1
    return bytes;
}

}  // namespace sorvanel::testing
