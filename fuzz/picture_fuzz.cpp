// The picture header reader on arbitrary bytes, as the first bytes of a file: a size it finds
// is positive and within what the format's fields hold; the bytes after a head whose size is
// found change nothing, and a head cut short finds that size or none; the file limit for the
// size neither wraps around nor falls below the head.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "hosts/picture_header.h"

using namespace sorvanel;

namespace {

[[noreturn]] void wrong(const std::string& what) {
    std::fprintf(stderr, "WRONG: %s\n", what.c_str());
    std::abort();
}

std::string text(const std::optional<PictureSize>& size) {
    return size ? std::to_string(size->width) + " x " + std::to_string(size->height) : "none";
}

// The largest side each format's header can give.
std::int64_t largestSide(std::string_view head) {
    if (head.starts_with("BM")) return std::int64_t{1} << 31;  // a height of -2^31, stored top row first
    if (head.starts_with("GIF")) return 2 * 65535;             // an image's offset and its size
    if (head.starts_with("\x89PNG")) return 0xFFFFFFFF;
    return 65535;  // JPEG
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view head(reinterpret_cast<const char*>(data), size);
    const std::optional<PictureSize> claimed = pictureSize(head);

    for (const std::size_t cut : {size / 2, size > 0 ? size - 1 : 0}) {
        const std::optional<PictureSize> shorter = pictureSize(head.substr(0, cut));
        if (shorter && shorter != claimed)
            wrong("the first " + std::to_string(cut) + " bytes claim " + text(shorter) + ", all " + std::to_string(size) +
                  " claim " + text(claimed));
    }
    if (!claimed) return 0;
    const std::int64_t largest = largestSide(head);
    if (claimed->width < 1 || claimed->height < 1 || claimed->width > largest || claimed->height > largest)
        wrong("a header claims " + text(claimed));
    if (pictureSize(std::string(head) + std::string(64, '\0')) != claimed) wrong("bytes after the header changed its size");

    // Sides of at most 2^32 - 1 each: their product stands in 64 bits.
    const std::uint64_t pixels = static_cast<std::uint64_t>(claimed->width) * static_cast<std::uint64_t>(claimed->height);
    const std::uint64_t least = std::min(pixels, std::uint64_t{1} << 60) * 8;
    const std::uint64_t limit = pictureFileLimit(*claimed);
    if (limit < PictureHeadBytes || limit < least) wrong("a file limit of " + std::to_string(limit) + " for " + text(claimed));
    return 0;
}
