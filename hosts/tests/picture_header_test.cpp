// The size a picture file's header claims, read before anything of it is decoded.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>

#include "hosts/picture_header.h"

using namespace sorvanel;

namespace sorvanel {
// GoogleTest finds this printer through argument-dependent lookup, so it has to stand in the
// namespace of PictureSize. Without it a failed comparison would show the struct's raw bytes.
void PrintTo(const PictureSize& size, std::ostream* out) { *out << size.width << " x " << size.height; }
}  // namespace sorvanel

namespace {

// Appends the lowest byte first, the order of the bitmap and GIF fields: le(800, 2) gives 20 03 in
// hex. A negative number cast to unsigned keeps its two's complement bits, so -600 goes in as a
// signed field holds it. At most 4 bytes may be asked for, as a shift of 32 or more is undefined.
std::string le(std::uint32_t value, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>(value >> (8 * i) & 0xFF);
    return s;
}

// The same bytes with the highest first, as PNG and JPEG store numbers: be(13, 4) gives 00 00 00
// 0D.
std::string be(std::uint32_t value, int bytes) {
    std::string s;
    for (int i = bytes - 1; i >= 0; --i) s += static_cast<char>(value >> (8 * i) & 0xFF);
    return s;
}

// A bitmap's file header and the start of its info header of that size.
std::string bitmap(std::uint32_t infoSize, std::int32_t width, std::int32_t height) {
    // These are 14 bytes of file header and the 4 of the info size, so the width starts at offset
    // 18. With a 4-byte width, the height fills offsets 22 to 25, and the row cut to 24 bytes
    // loses half of it.
    const std::string head = "BM" + le(0, 4) + le(0, 4) + le(0, 4) + le(infoSize, 4);
    // The 12-byte info header holds 16-bit sides where the later ones hold 32-bit ones, so a
    // reader must choose the field width by the info size.
    if (infoSize == 12) return head + le(static_cast<std::uint32_t>(width), 2) + le(static_cast<std::uint32_t>(height), 2) + le(1, 2);
    return head + le(static_cast<std::uint32_t>(width), 4) + le(static_cast<std::uint32_t>(height), 4) + le(1, 2) + le(8, 2);
}

// A GIF's screen, with a global table of 2^(bits) colours when bits > 0, then blocks.
std::string gif(int width, int height, int bits, const std::string& blocks) {
    std::string s = "GIF89a" + le(width, 2) + le(height, 2);
    // The top bit announces the table and the low bits hold its size less one: 8 bits give 0x87
    // and a table of 3 << 8 = 768 bytes, 2 bits give 0x81 and 12 bytes.
    s += static_cast<char>(bits > 0 ? 0x80 | (bits - 1) : 0);
    s += std::string(2, '\0');
    if (bits > 0) s += std::string(3u << bits, '\x10');
    return s + blocks;
}

// An image descriptor alone, with no local table and no pixel data after it: the expected sizes
// must come from the descriptor. The closing '\0' is added as a char, so it is a real byte of the
// string.
std::string image(int left, int top, int width, int height) {
    return "\x2C" + le(left, 2) + le(top, 2) + le(width, 2) + le(height, 2) + '\0';
}

// The chunk's length says 13, but just 10 bytes follow: the sides and two more. That is enough for
// a size, and another chunk name tests that the first chunk must be IHDR.
std::string png(std::uint32_t width, std::uint32_t height, const char* chunk = "IHDR") {
    return std::string("\x89PNG\r\n\x1a\n", 8) + be(13, 4) + chunk + be(width, 4) + be(height, 4) + "\x08\x02";
}

std::string segment(unsigned type, const std::string& data) {
    // The length counts its own two bytes but not the marker: 10 bytes of data give 00 0C. Data
    // may hold at most 65533 bytes, or the 16-bit length would wrap.
    return std::string{'\xFF', static_cast<char>(type)} + be(static_cast<std::uint32_t>(data.size() + 2), 2) + data;
}

// A JPEG frame stores the height before the width, the reverse of this function's parameters.
std::string frame(unsigned type, int width, int height) {
    return segment(type, "\x08" + be(height, 2) + be(width, 2) + "\x03");
}

// This marker carries no length, so it can't be built with segment().
const std::string Soi = "\xFF\xD8";

}  // namespace

TEST(PictureSize, IsWhatTheHeaderClaims) {
    // Two extensions, each closed by a zero-length sub-block. "abc" is a literal of its own
    // because a, b and c are hex digits and would otherwise be taken into the \x03 escape.
    const std::string extension = "\x21\xF9\x04" + std::string(4, '\0') + '\0' + "\x21\xFE\x03" + "abc" + '\0';
    struct Case {
        const char* what;
        std::string head;
        // Empty where the head must yield no size. For a GIF the size reaches to the image's far
        // edges: an image 7000 wide at left 10 makes 7010 from a screen of 60, while 5 + 45 just
        // meets the screen's height of 50.
        std::optional<PictureSize> size;
    } cases[] = {
        {"bitmap", bitmap(40, 5790, 5790), PictureSize{5790, 5790}},
        {"bitmap stored top row first", bitmap(40, 800, -600), PictureSize{800, 600}},
        {"bitmap of a later header", bitmap(124, 1024, 768), PictureSize{1024, 768}},
        {"bitmap of the OS/2 header", bitmap(12, 640, 480), PictureSize{640, 480}},
        {"bitmap of no width", bitmap(40, 0, 10), std::nullopt},
        {"bitmap of a negative width", bitmap(40, -5, 10), std::nullopt},
        {"bitmap cut short", bitmap(40, 800, 600).substr(0, 24), std::nullopt},
        {"GIF: its screen and its image", gif(96, 80, 0, image(0, 0, 96, 80)), PictureSize{96, 80}},
        {"GIF: a colour table and extensions before an image beyond the screen",
         gif(60, 50, 8, extension + image(10, 5, 7000, 45)), PictureSize{7010, 50}},
        {"GIF: no image", gif(60, 50, 2, extension + ";"), PictureSize{60, 50}},
        {"GIF: its image beyond head", gif(60, 50, 2, extension), std::nullopt},
        {"GIF: an unknown block", gif(60, 50, 0, "\x07"), std::nullopt},
        {"PNG", png(5790, 5790), PictureSize{5790, 5790}},
        {"PNG of no height", png(20, 0), std::nullopt},
        {"PNG without its header chunk first", png(20, 10, "IDAT"), std::nullopt},
        {"PNG cut short", png(20, 10).substr(0, 10), std::nullopt},
        {"JPEG: its frame after metadata and fill bytes",
         Soi + segment(0xE0, "JFIF" + std::string(10, '\0')) + segment(0xE1, std::string(60000, 'x')) +
             segment(0xE2, std::string(60000, 'y')) + "\xFF\xFF" +
             segment(0xDB, std::string(65, '\0')) + frame(0xC0, 4000, 3000),
         PictureSize{4000, 3000}},
        {"JPEG progressive", Soi + frame(0xC2, 640, 480), PictureSize{640, 480}},
        {"JPEG: tables are no frame", Soi + segment(0xC4, std::string(20, '\0')) + frame(0xC1, 64, 48), PictureSize{64, 48}},
        {"JPEG: data before any frame", Soi + segment(0xDA, std::string(10, '\0')) + frame(0xC0, 64, 48), std::nullopt},
        {"JPEG: its frame beyond head", Soi + segment(0xE1, std::string(100, 'x')), std::nullopt},
        {"JPEG of a height told later", Soi + frame(0xC0, 64, 0), std::nullopt},
        {"no picture", "[Machine3]\r\nF1=TRUE\r\n", std::nullopt},
        {"nothing", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pictureSize(c.head), c.size);
    }
}

TEST(PictureSize, OfTheSampleTreesPictures) {
    struct Case {
        const char* file;
        PictureSize size;
    } cases[] = {
        {"Standard/service_1024.bmp", {1024, 768}},
        {"Standard/F_Exit_800.gif", {60, 50}},
        {"Footer/F05.gif", {96, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Binary mode keeps the bytes as stored on platforms that translate line ends.
        std::ifstream in(std::string(SORVANEL_TEST_TREE) + "/" + c.file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        // A file that can't be opened also reads as empty, so this stops the test at a missing
        // sample before a size is compared.
        ASSERT_FALSE(bytes.empty());
        // Only the head is passed, so each sample has to tell its size within PictureHeadBytes.
        EXPECT_EQ(pictureSize(bytes.substr(0, PictureHeadBytes)), c.size);
    }
}
