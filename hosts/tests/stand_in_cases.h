#pragma once

// The verdicts every screen's stand-ins of the host's controls draw alike, one table for the
// tests of every platform that draws them: which pictures a footer key shows, and where the
// heading's text stands and which way it reads. Each platform's test checks a row against the
// rule in hosts/ and against what its screen draws. Standard C++ only, so that the Windows
// build's tests take the same rows.

#include <cstdint>
#include <optional>
#include <string>

#include "hosts/footer_keys.h"
#include "hosts/heading.h"
#include "hosts/picture_header.h"

namespace sorvanel::stand_in_cases {

// The key whose picture the rows set, on the bar of the panel at 1024 × 768.
inline constexpr int PictureKey = 5;

// The colour of every row's picture, which nothing else on a bar has.
inline constexpr std::uint8_t PictureRed = 0x10, PictureGreen = 0xD0, PictureBlue = 0x30;

// What a row's picture claims to be, against its key.
enum class Claim { Inside, InsidePlus1, InsidePlus2, InsidePlus3, WholeKey, FarLarger, NoSize };

struct KeyPictureCase {
    const char* what;
    Claim claim;
    const char* file;  // in the tree's Footer folder
    bool shown;        // else the key shows its number
};

inline constexpr KeyPictureCase KeyPictureCases[] = {
    {"a picture exactly the key's inside", Claim::Inside, "inside.bmp", true},
    {"a picture 1 pixel larger each way", Claim::InsidePlus1, "plus1.bmp", true},
    {"a picture 2 pixels larger each way", Claim::InsidePlus2, "plus2.bmp", true},
    {"a picture 3 pixels larger each way", Claim::InsidePlus3, "plus3.bmp", true},
    {"a picture of the whole key", Claim::WholeKey, "key.bmp", true},
    {"a picture eight times the inside each way", Claim::FarLarger, "far.bmp", false},
    {"a picture whose head tells no size", Claim::NoSize, "unsized.gif", false},
};

// The size the row's picture is drawn in for a key of that place on its bar: it claims that
// size unless it tells none.
inline PictureSize pictureSizeFor(Claim claim, const PixelRect& key) {
    const PixelRect inside = footerKeyInside(key);
    const int w = inside.width(), h = inside.height();
    switch (claim) {
    case Claim::InsidePlus1: return {w + 1, h + 1};
    case Claim::InsidePlus2: return {w + 2, h + 2};
    case Claim::InsidePlus3: return {w + 3, h + 3};
    case Claim::WholeKey: return {key.width(), key.height()};
    case Claim::FarLarger: return {8 * w, 8 * h};
    default: return {w, h};
    }
}

inline std::optional<PictureSize> claimedSize(Claim claim, const PixelRect& key) {
    if (claim == Claim::NoSize) return std::nullopt;
    return pictureSizeFor(claim, key);
}

namespace detail {

inline void put16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8 & 0xFF);
}

inline void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A 24-bit bitmap of the picture's colour, bottom row first.
inline std::string solidBitmap(int width, int height) {
    const auto rowBytes = static_cast<std::uint32_t>((width * 3 + 3) / 4 * 4);
    const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(height);
    std::string out = "BM";
    put32(out, 54 + pixelBytes);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height));
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, pixelBytes);
    put32(out, 3780);
    put32(out, 3780);
    put32(out, 0);
    put32(out, 0);
    std::string row;
    for (int x = 0; x < width; ++x) row += {static_cast<char>(PictureBlue), static_cast<char>(PictureGreen), static_cast<char>(PictureRed)};
    row.resize(rowBytes, '\0');
    for (int y = 0; y < height; ++y) out += row;
    return out;
}

// A GIF of the picture's colour whose image stands behind a comment longer than a head
// (PictureHeadBytes): a decoder that reads on finds a whole picture, a head tells no size.
inline std::string gifWithoutToldSize(int width, int height) {
    std::string out = "GIF89a";
    put16(out, static_cast<unsigned>(width));
    put16(out, static_cast<unsigned>(height));
    out += {'\x86', '\0', '\0'};  // a colour table of 128 entries, entry 1 the picture's colour
    std::string colours(3 * 128, '\0');
    colours[3] = static_cast<char>(PictureRed);
    colours[4] = static_cast<char>(PictureGreen);
    colours[5] = static_cast<char>(PictureBlue);
    out += colours;
    out += {'\x21', '\xFE'};
    for (std::size_t written = 0; written <= PictureHeadBytes; written += 255) out += '\xFF' + std::string(255, 'x');
    out += '\0';
    out += '\x2C';
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<unsigned>(width));
    put16(out, static_cast<unsigned>(height));
    out += '\0';
    // Codes of 7 bits' colours, each 8 bits wide: a clear code before every 100 pixels keeps
    // the width, so that a byte is a code.
    const char Clear = '\x80', End = '\x81', Pixel = '\x01';
    std::string codes;
    const long pixels = static_cast<long>(width) * height;
    for (long i = 0; i < pixels; ++i) {
        if (i % 100 == 0) codes += Clear;
        codes += Pixel;
    }
    codes += End;
    out += '\x07';
    for (std::size_t at = 0; at < codes.size(); at += 255) {
        const std::string block = codes.substr(at, 255);
        out += static_cast<char>(block.size());
        out += block;
    }
    out += '\0';
    out += '\x3B';
    return out;
}

}  // namespace detail

// The bytes of the row's picture file for a key of that place.
inline std::string pictureFile(Claim claim, const PixelRect& key) {
    const PictureSize size = pictureSizeFor(claim, key);
    const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    return claim == Claim::NoSize ? detail::gifWithoutToldSize(w, h) : detail::solidBitmap(w, h);
}

// The heading of the panel at 1024 × 768 with index string "@Sorvanel.0" and the sample tree's
// language table, which holds Arabic text: each alignment in each of the host's languages.
struct HeadingLanguage {
    const char* language;
    const char* text;  // UTF-8
};

inline constexpr HeadingLanguage HeadingLanguages[] = {
    {"en", "Screen cleaning"},
    {"de", "Bildschirmreinigung"},
    {"ar", "\u062a\u0646\u0638\u064a\u0641 \u0627\u0644\u0634\u0627\u0634\u0629"},
};

struct HeadingPlace {
    std::int16_t alignment;
    HeadingAlign align;  // on the screen
    bool rightToLeft;
};

inline constexpr HeadingPlace HeadingPlaces[] = {
    {0, HeadingAlign::Left, false},  {1, HeadingAlign::Right, false}, {2, HeadingAlign::Centre, false},
    {3, HeadingAlign::Right, true},  {4, HeadingAlign::Left, true},   {5, HeadingAlign::Centre, true},
};

inline const char* sideName(HeadingAlign align) {
    return align == HeadingAlign::Left ? "left" : align == HeadingAlign::Right ? "right" : "centre";
}

// Where the text's ink, from its first column to the one after its last, may stand in a label
// of that width: against the margin at its side (glyphs keep a few pixels of their own), or in
// the middle.
inline bool inkWhereAligned(HeadingAlign align, int inkLeft, int inkRight, int labelWidth) {
    if (inkRight - inkLeft <= 0 || inkRight - inkLeft > labelWidth / 2) return false;
    switch (align) {
    case HeadingAlign::Left: return inkLeft >= HeadingMargin && inkLeft <= HeadingMargin + 6;
    case HeadingAlign::Right: return inkRight <= labelWidth - HeadingMargin && inkRight >= labelWidth - HeadingMargin - 6;
    default: return inkLeft + inkRight - labelWidth >= -8 && inkLeft + inkRight - labelWidth <= 8;
    }
}

}  // namespace sorvanel::stand_in_cases
