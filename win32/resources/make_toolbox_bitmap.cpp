// Draws the control's toolbox picture, 16 x 15 pixels at 24 bits per pixel, and writes
// it as a bottom-up .bmp file: a cloth wiping over three bubbles on the panel's grey.

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string_view>

namespace {

constexpr int Width = 16;
constexpr int Height = 15;

// One character per pixel, top row first.
constexpr std::array<std::string_view, Height> Picture = {
    "gggggggggggggggg",
    "gggggggggccccggg",
    "gggggggggcCCcggg",
    "gggggggggcCCCcgg",
    "gwwgggggcCCCCcgg",
    "wbbwgggcCCCCcggg",
    "wbbwggggcCCCcggg",
    "gwwgggggcccccggg",
    "gggggwwggggggggg",
    "ggggwbbwgggggggg",
    "ggggwbbwgggwwggg",
    "gggggwwgggwbbwgg",
    "ggggggggggwbbwgg",
    "gggggggggggwwggg",
    "kkkkkkkkkkkkkkkk",
};

struct Rgb {
    std::uint8_t r, g, b;
};

Rgb colourOf(char c) {
    switch (c) {
        case 'w': return {255, 255, 255};  // bubble rim
        case 'b': return {120, 190, 250};  // bubble
        case 'c': return {40, 70, 160};    // cloth outline
        case 'C': return {90, 140, 230};   // cloth
        case 'k': return {128, 128, 128};  // shadow line
        default: return {192, 192, 192};   // the panel's back colour
    }
}

void put16(std::ofstream& out, std::uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out.write(b, 2);
}

void put32(std::ofstream& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.bmp\n", argv[0]);
        return 2;
    }
    constexpr std::uint32_t rowBytes = (Width * 3 + 3) / 4 * 4;
    constexpr std::uint32_t imageBytes = rowBytes * Height;
    constexpr std::uint32_t headerBytes = 14 + 40;

    std::ofstream out(argv[1], std::ios::binary);
    out.put('B');
    out.put('M');
    put32(out, headerBytes + imageBytes);
    put32(out, 0);
    put32(out, headerBytes);
    put32(out, 40);
    put32(out, Width);
    put32(out, Height);
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);  // uncompressed
    put32(out, imageBytes);
    put32(out, 3780);  // 96 dots per inch
    put32(out, 3780);
    put32(out, 0);
    put32(out, 0);
    for (int y = Height - 1; y >= 0; --y) {
        std::uint32_t written = 0;
        for (char c : Picture[y]) {
            const Rgb p = colourOf(c);
            out.put(static_cast<char>(p.b));
            out.put(static_cast<char>(p.g));
            out.put(static_cast<char>(p.r));
            written += 3;
        }
        for (; written < rowBytes; ++written) out.put('\0');
    }
    return out ? 0 : 1;
}
