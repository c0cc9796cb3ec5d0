#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// What a picture file claims to be before anything of it is decoded, and how large a picture
// a host shows at all: a file of a few kilobytes can claim a picture of hundreds of megabytes,
// and only its header tells.
namespace sorvanel {

// How many times as wide and as high as it is shown a picture may claim to be. A larger
// one is refused unread.
inline constexpr int BackgroundScaleLimit = 2;  // the panel's background, shown from its top left corner
inline constexpr int KeyPictureScaleLimit = 4;  // a footer key's picture, scaled down to fit its key

struct PictureSize {
    std::int64_t width = 0, height = 0;
    bool operator==(const PictureSize&) const = default;
};

// How much of a file's beginning pictureSize may need: a JPEG's size can stand behind
// its metadata.
inline constexpr std::size_t PictureHeadBytes = 256 * 1024;

// The size the header of a bitmap (BMP), GIF, PNG or JPEG file claims, from the file's first
// bytes; nothing for another format, a header without a size, or one beyond head. A GIF
// claims the larger of its screen and its first image each way, as either may be decoded.
std::optional<PictureSize> pictureSize(std::string_view head);

}  // namespace sorvanel
