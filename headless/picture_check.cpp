/*
 * Decides from a file's first bytes and its size whether it can count as a picture. A bitmap has
 * its header checked in full, including whether the pixel data fits in the file; other kinds are
 * accepted by their leading bytes alone.
 */
#include "headless/picture_check.h"

namespace sorvanel {
namespace {

// Low byte first, so 34 12 reads as 0x1234. The caller must have checked that both bytes are
// there.
std::uint32_t u16(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

std::uint32_t u32(std::string_view b, std::size_t at) { return u16(b, at) | u16(b, at + 2) << 16; }

// Returned in 64 bits, so that negating the lowest 32-bit value cannot overflow.
std::int64_t i32(std::string_view b, std::size_t at) { return static_cast<std::int32_t>(u32(b, at)); }

bool isWholeBitmap(std::string_view head, std::uint64_t fileSize) {
    constexpr std::size_t FileHeader = 14;
    if (head.size() < FileHeader + 4) return false;
    const std::uint64_t pixelsAt = u32(head, 10);
    const std::uint32_t info = u32(head, 14);
    // The OS/2 core header, the Windows headers of versions 3, 4 and 5, and OS/2's second one.
    if (info != 12 && info != 40 && info != 64 && info != 108 && info != 124) return false;
    // Makes the reads below valid: the short header ends at byte 26, and the others reach at least
    // byte 54.
    if (head.size() < FileHeader + info) return false;

    std::int64_t width = 0, height = 0;
    std::uint32_t planes = 0, bits = 0, compression = 0, colours = 0;
    std::uint64_t packedBytes = 0;  // the pixel data's size, which only a run-length bitmap needs
    std::uint64_t entryBytes = 4;
    if (info == 12) {
        width = u16(head, 18);
        height = u16(head, 20);
        planes = u16(head, 22);
        bits = u16(head, 24);
        entryBytes = 3;
    } else {
        width = i32(head, 18);
        height = i32(head, 22);
        planes = u16(head, 26);
        bits = u16(head, 28);
        compression = u32(head, 30);
        packedBytes = u32(head, 34);
        colours = u32(head, 46);
    }
    if (height < 0) height = -height;  // rows from the top down
    // Both sides are limited before they are multiplied, and the product has a limit of its own.
    if (planes != 1 || width < 1 || height < 1 || width > MaxBitmapSide || height > MaxBitmapSide ||
        width * height > MaxBitmapPixels)
        return false;

    enum { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };
    switch (compression) {
    case Rgb:
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
        break;
    case Rle8:
        if (bits != 8) return false;
        break;
    case Rle4:
        if (bits != 4) return false;
        break;
    case BitFields:
        if (bits != 16 && bits != 32) return false;
        break;
    default: return false;
    }

    // The colour table of a palette bitmap and the three masks after a version 3 header
    // come before the pixels.
    std::uint64_t tableEntries = 0;
    if (bits <= 8) {
        const std::uint32_t most = 1u << bits;
        if (colours > most) return false;
        // A count of zero means a full table, so 4 bits give 16 entries.
        tableEntries = colours != 0 ? colours : most;
    }
    const std::uint64_t masks = compression == BitFields && info == 40 ? 12 : 0;
    // With 8 bits, a 40-byte header and a full table, pixels start at 14 + 40 + 1024 = 1078 or
    // later. Requiring the start to lie inside the file also keeps the subtraction in the last
    // line from wrapping.
    if (pixelsAt < FileHeader + info + masks + tableEntries * entryBytes || pixelsAt >= fileSize) return false;

    const bool packed = compression == Rle8 || compression == Rle4;
    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits and take 16 bytes.
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
    const std::uint64_t pixelBytes = packed ? packedBytes : rowBytes * static_cast<std::uint64_t>(height);
    return pixelBytes > 0 && pixelBytes <= fileSize - pixelsAt;
}

}  // namespace

bool isPictureFile(std::string_view head, std::uint64_t fileSize) {
    if (head.starts_with("BM")) return isWholeBitmap(head, fileSize);
    for (std::string_view magic : {std::string_view("GIF8"), std::string_view("\x89PNG"), std::string_view("\xFF\xD8"),
                                   std::string_view("\xD7\xCD\xC6\x9A")})
        if (head.starts_with(magic)) return true;
    return false;
}

}  // namespace sorvanel
