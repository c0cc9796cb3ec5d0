/*
 * Tells a picture's size from the first bytes of its file, without decoding it. pictureHead
 * gathers those bytes, pictureSize picks a format's reader by the opening signature, and the
 * readers take their numbers through little and big, which give nothing past the end of head. A
 * size they find goes out through sized, so both its sides are above zero. withinBound and
 * pictureFileLimit then judge such a claim, and PanelBackground::shown gives the room for a
 * panel's background.
 */
#include "hosts/picture_header.h"

#include <algorithm>

#include "platform/pixels.h"

namespace sorvanel {
namespace {

// The bytes at offset, little- or big-endian; nothing where head ends first.
std::optional<std::uint32_t> little(std::string_view head, std::size_t offset, int bytes) {
    if (offset + static_cast<std::size_t>(bytes) > head.size()) return std::nullopt;
    std::uint32_t value = 0;
    // From the last byte down, so that the first ends lowest: 20 03 gives 0x0320, 800. The cast
    // keeps a byte above 0x7F from being widened as a negative number.
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(head[offset + i]);
    return value;
}

std::optional<std::uint32_t> big(std::string_view head, std::size_t offset, int bytes) {
    if (offset + static_cast<std::size_t>(bytes) > head.size()) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | static_cast<unsigned char>(head[offset + i]);
    return value;
}

std::optional<PictureSize> sized(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0) return std::nullopt;
    return PictureSize{width, height};
}

std::optional<PictureSize> bitmapSize(std::string_view head) {
    const auto header = little(head, 14, 4);
    if (!header) return std::nullopt;
    if (*header == 12) {  // the OS/2 header of 16-bit extents
        const auto w = little(head, 18, 2), h = little(head, 20, 2);
        if (!w || !h) return std::nullopt;
        return sized(*w, *h);
    }
    const auto w = little(head, 18, 4), h = little(head, 22, 4);
    if (!w || !h) return std::nullopt;
    // A negative height is a picture stored top row first.
    const std::int64_t height = static_cast<std::int32_t>(*h);
    // The height is already in 64 bits, so even the lowest 32-bit value can be negated. A negative
    // width has no such meaning and is refused by sized.
    return sized(static_cast<std::int32_t>(*w), height < 0 ? -height : height);
}

std::optional<PictureSize> gifSize(std::string_view head) {
    const auto w = little(head, 6, 2), h = little(head, 8, 2), flags = little(head, 10, 1);
    if (!w || !h || !flags) return std::nullopt;
    PictureSize size{*w, *h};
    std::size_t at = 13;
    // The low three bits give the table's length: 7 makes 3 << 8, 768 bytes, and the blocks then
    // begin at 781.
    if (*flags & 0x80) at += 3u << ((*flags & 7) + 1);  // the global colour table
    // Extensions up to the first image: each a label and sub-blocks up to an empty one.
    for (;;) {
        const auto block = little(head, at, 1);
        if (!block) return std::nullopt;
        // The screen's size stands alone here.
        if (*block == 0x3B) break;  // the end, without an image
        if (*block == 0x2C) {
            const auto left = little(head, at + 1, 2), top = little(head, at + 3, 2);
            const auto iw = little(head, at + 5, 2), ih = little(head, at + 7, 2);
            if (!left || !top || !iw || !ih) return std::nullopt;
            // The image may reach beyond the screen: on a screen 100 wide, one 20 wide at left 90
            // makes the width 110.
            size.width = std::max<std::int64_t>(size.width, *left + *iw);
            size.height = std::max<std::int64_t>(size.height, *top + *ih);
            break;
        }
        if (*block != 0x21) return std::nullopt;
        // Past the introducer and the label, to the first sub-block's length.
        at += 2;
        for (;;) {
            const auto length = little(head, at, 1);
            if (!length) return std::nullopt;
            // The length byte is counted too, so the empty sub-block that ends the extension is
            // also passed.
            at += 1 + *length;
            if (*length == 0) break;
        }
    }
    return sized(size.width, size.height);
}

std::optional<PictureSize> pngSize(std::string_view head) {
    // The length is checked first because substr throws when it starts beyond the end, and the
    // signature alone assures only 8 bytes.
    if (head.size() < 16 || head.substr(12, 4) != "IHDR") return std::nullopt;
    const auto w = big(head, 16, 4), h = big(head, 20, 4);
    if (!w || !h) return std::nullopt;
    return sized(*w, *h);
}

std::optional<PictureSize> jpegSize(std::string_view head) {
    // Segment after segment, each a marker and its length, up to the frame's header.
    for (std::size_t at = 2;;) {
        const auto mark = little(head, at, 1);
        if (!mark || *mark != 0xFF) return std::nullopt;
        const auto type = little(head, at + 1, 1);
        if (!type) return std::nullopt;
        if (*type == 0xFF) {  // a fill byte
            // One byte on, not two: the second 0xFF may itself begin the marker.
            ++at;
            continue;
        }
        if (*type == 0x01 || (*type >= 0xD0 && *type <= 0xD8)) {  // markers without a segment
            at += 2;
            continue;
        }
        if (*type == 0xD9 || *type == 0xDA) return std::nullopt;  // the end, or the data, before any frame
        const auto length = big(head, at + 2, 2);
        // The length counts its own two bytes, so a smaller one is malformed.
        if (!length || *length < 2) return std::nullopt;
        // C4, C8 and CC lie in the range of the frame markers but begin no frame.
        const bool frame = *type >= 0xC0 && *type <= 0xCF && *type != 0xC4 && *type != 0xC8 && *type != 0xCC;
        if (frame) {
            // The height comes before the width, behind the marker, the length and one byte of
            // sample precision.
            const auto h = big(head, at + 5, 2), w = big(head, at + 7, 2);
            if (!h || !w) return std::nullopt;
            return sized(*w, *h);
        }
        // Two for the marker, the rest from the length: a segment at 2 of length 16 leads to 20.
        at += 2 + *length;
    }
}

}  // namespace

std::string pictureHead(InputFile& file, std::size_t bytes) {
    std::string head(bytes, '\0');
    std::size_t got = 0;
    // A read may give fewer bytes than asked for, so it goes on until head is full or a read gives
    // none.
    for (std::size_t n; got < head.size() && (n = file.read(head.data() + got, head.size() - got)) > 0;) got += n;
    head.resize(got);
    return head;
}

std::optional<PictureSize> pictureSize(std::string_view head) {
    if (head.starts_with("BM")) return bitmapSize(head);
    if (head.starts_with("GIF87a") || head.starts_with("GIF89a")) return gifSize(head);
    if (head.starts_with("\x89PNG\r\n\x1a\n")) return pngSize(head);
    if (head.starts_with("\xFF\xD8")) return jpegSize(head);
    return std::nullopt;
}

bool withinBound(const std::optional<PictureSize>& claimed, PictureSize room, int scaleLimit) {
    return claimed && claimed->width <= scaleLimit * room.width && claimed->height <= scaleLimit * room.height;
}

std::uint64_t pictureFileLimit(PictureSize claimed) {
    // Sides from a header stand in 32 bits: their product in 64 bits, eight of it a little less.
    const auto pixels = static_cast<std::uint64_t>(std::max<std::int64_t>(claimed.width, 0)) *
                        static_cast<std::uint64_t>(std::max<std::int64_t>(claimed.height, 0));
    // The cap comes before the multiplication: 2^60 times 8 is 2^63, which leaves room for the
    // head. A picture of 800 by 600 may have 3840000 + 262144 = 4102144 bytes.
    return std::min(pixels, std::uint64_t{1} << 60) * 8 + PictureHeadBytes;
}

PictureSize PanelBackground::shown(float twipsPerPixelX, float twipsPerPixelY) const {
    PictureSize size;
    if (surface_)
        size = {pixelEdge(surface_->currentWidth(), twipsPerPixelX), pixelEdge(surface_->currentHeight(), twipsPerPixelY)};
    // One side without pixels is enough to replace both, so the room is never a mix of surface and
    // design size.
    if (size.width <= 0 || size.height <= 0)
        size = {pixelEdge(panel_design::Width, twipsPerPixelX), pixelEdge(panel_design::Height, twipsPerPixelY)};
    return size;
}

}  // namespace sorvanel
