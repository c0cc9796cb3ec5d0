/*
 * Upper-cases and compares UTF-8 text and converts it to and from Windows-1252. Multi-byte text
 * passes through one decoder, which moves the caller's index on, and one encoder, while ASCII
 * bytes mostly take a shortcut past both. A byte that is not part of a valid sequence travels
 * between them as 0xDC00 plus its value, and the encoder and the Windows-1252 writer turn it back
 * into that same byte, so malformed input is carried along and not rejected.
 */
#include "automation/text.h"

#include <array>
#include <cstdint>

namespace sorvanel {
namespace {

// The code points of bytes 0x80 to 0x9F; the five bytes the code page leaves free keep their own value.
constexpr std::array<char32_t, 32> High1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Capitals of 0xE0 to 0xFE lie 0x20 lower, as 0xE4 to 0xC4; 0xF7 is the division sign and has
// none. The switch holds letters whose capital lies at another distance.
char32_t upper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c < 0x80) return c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    switch (c) {
    case 0xFF: return 0x178;
    case 0x161: return 0x160;
    case 0x153: return 0x152;
    case 0x17E: return 0x17D;
    default: return c;
    }
}

// Reads one character; a byte that starts no valid sequence stands for itself.
char32_t next(std::string_view s, std::size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    // The length is tested before the byte is read, so a sequence cut off at the end of the text
    // fails here and its first byte is taken alone.
    auto cont = [&](std::size_t k) {
        return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    auto at = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
    // Leads 0xC0 and 0xC1 are left out because they could only spell ASCII in two bytes. For C3 A4
    // the result is 3 << 6 | 0x24, which is 0xE4.
    if (b >= 0xC2 && b < 0xE0 && cont(1)) {
        char32_t c = (static_cast<char32_t>(b & 0x1F) << 6) | at(1);
        i += 2;
        return c;
    }
    if (b >= 0xE0 && b < 0xF0 && cont(1) && cont(2)) {
        char32_t c = (static_cast<char32_t>(b & 0x0F) << 12) | (at(1) << 6) | at(2);
        i += 3;
        return c;
    }
    if (b >= 0xF0 && b < 0xF5 && cont(1) && cont(2) && cont(3)) {
        char32_t c = (static_cast<char32_t>(b & 0x07) << 18) | (at(1) << 12) | (at(2) << 6) | at(3);
        i += 4;
        return c;
    }
    // Moving on by one byte even here is what lets the callers' loops end.
    i += 1;
    return b < 0x80 ? b : 0xDC00 + b;  // an invalid byte, kept apart from real characters
}

void append(std::string& out, char32_t c) {
    // This range has to be tested first; the three-byte branch would otherwise encode the marker
    // itself instead of restoring the single byte.
    if (c >= 0xDC80 && c <= 0xDCFF) {
        out += static_cast<char>(c - 0xDC00);
    } else if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string upperCase(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out += static_cast<char>(b >= 'a' && b <= 'z' ? b - 0x20 : b);
            ++i;
        } else {
            append(out, upper(next(utf8, i)));
        }
    }
    return out;
}

// Only the text is upper-cased, so a pattern with a small letter that has a capital here does not
// match. The two indexes move separately, and the result counts bytes, not characters: "äb"
// against "Ä" gives 2. An empty pattern gives 0.
std::size_t upperCasedPrefix(std::string_view text, std::string_view upperPattern) {
    std::size_t t = 0, p = 0;
    while (p < upperPattern.size()) {
        if (t >= text.size()) return std::string_view::npos;
        auto tb = static_cast<unsigned char>(text[t]);
        auto pb = static_cast<unsigned char>(upperPattern[p]);
        if (tb < 0x80 && pb < 0x80) {
            if ((tb >= 'a' && tb <= 'z' ? tb - 0x20 : tb) != pb) return std::string_view::npos;
            ++t;
            ++p;
            continue;
        }
        if (upper(next(text, t)) != next(upperPattern, p)) return std::string_view::npos;
    }
    return t;
}

std::string decodeWindows1252(std::string_view bytes) {
    std::string out;
    // A lower bound only, as bytes from 0x80 up grow: 0x80 becomes U+20AC, three bytes in UTF-8.
    out.reserve(bytes.size());
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) out += ch;
        else if (b < 0xA0) append(out, High1252[b - 0x80]);
        else append(out, b);
    }
    return out;
}

std::string encodeWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        char32_t c = next(utf8, i);
        if (c >= 0xDC80 && c <= 0xDCFF) {
            out += static_cast<char>(c - 0xDC00);
        } else if (c >= 0xA0 && c <= 0xFF) {
            // From 0xA0 to 0xFF the code page and Unicode share their values, so the code point is
            // the byte.
            out += static_cast<char>(c);
        } else {
            char mapped = '?';
            // The table is searched in reverse, its position giving the byte: U+20AC at 0 becomes
            // 0x80. Its entries are distinct, so running on after a match changes nothing.
            for (std::size_t k = 0; k < High1252.size(); ++k)
                if (High1252[k] == c) mapped = static_cast<char>(0x80 + k);
            out += mapped;
        }
    }
    return out;
}

}  // namespace sorvanel
