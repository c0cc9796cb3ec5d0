// The INI store and its lookups on arbitrary bytes, against a model of the matching
// rules written here from scratch: lines, the 8-bit code page, capital letters, headers,
// bodies and entries.
//
// Input: the file's bytes. When it starts with 0xFF and a count byte, the rest is
// repeated (count + 1) x 64 times, up to 256 kB, so that small inputs reach files of
// over 5000 lines.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "automation/failure.h"
#include "ini/mservice.h"
#include "headless/headless.h"

using namespace sorvanel;

namespace {

using Text = std::u32string;  // the model works on characters, not on bytes

// Windows-1252: 0x80 to 0x9F as the code page has them, five of them unassigned and kept.
char32_t decode(unsigned char b) {
    static constexpr char32_t High[32] = {
        0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021, 0x2C6, 0x2030, 0x160,
        0x2039, 0x152,  0x8D,   0x17D,  0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};
    return b >= 0x80 && b < 0xA0 ? High[b - 0x80] : b;
}

// Capital letters of the code page's letters; the rest, ß and µ among them, have none.
char32_t capital(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    switch (c) {
    case 0xFF: return 0x178;
    case 0x161: return 0x160;
    case 0x153: return 0x152;
    case 0x17E: return 0x17D;
    }
    return c;
}

Text capitals(const Text& t) {
    Text out;
    for (char32_t c : t) out += capital(c);
    return out;
}

std::string utf8(const Text& t) {
    std::string out;
    for (char32_t c : t) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Lines end with CR LF, a lone CR or a lone LF; a last terminator opens no line.
// Without lines, only counts them.
std::size_t modelLines(const std::string& bytes, std::vector<Text>* lines) {
    std::size_t count = 0;
    Text line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == '\r' || b == '\n') {
            ++count;
            if (lines) lines->push_back(line);
            line.clear();
            if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else if (lines) {
            line += decode(b);
        }
    }
    if (!bytes.empty() && bytes.back() != '\r' && bytes.back() != '\n') {
        ++count;
        if (lines) lines->push_back(line);
    }
    return count;
}

// upper: the lines in capitals, the same characters one for one.
std::optional<Text> modelFind(const std::vector<Text>& lines, const std::vector<Text>& upper, const Text& section,
                              const Text& entry) {
    const Text header = U"[" + capitals(section) + U"]";
    std::size_t i = 0;
    while (i < lines.size() && upper[i] != header) ++i;
    if (i == lines.size()) return std::nullopt;
    const Text name = capitals(entry) + U"=";
    for (++i; i < lines.size() && (lines[i].empty() || lines[i][0] != '['); ++i)
        if (upper[i].compare(0, name.size(), name) == 0) return lines[i].substr(name.size());
    return std::nullopt;
}

[[noreturn]] void wrong(const std::string& what) {
    std::fprintf(stderr, "MISMATCH: %s\n", what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (size >= 2 && data[0] == 0xFF) {
        const std::string unit = bytes.substr(2);
        bytes.clear();
        for (int i = 0; i < (data[1] + 1) * 64 && bytes.size() + unit.size() <= 256 * 1024; ++i) bytes += unit;
    }
    static HeadlessProcess process;  // a module for the lookups that take one; nothing else of it is used
    IniStore& store = process.module.ini;
    const std::size_t count = modelLines(bytes, nullptr);
    try {
        loadLines(store, bytes);
        if (count > 5000) wrong("a file of " + std::to_string(count) + " lines loaded");
    } catch (const Failure& f) {
        if (f.number() != err::SubscriptOutOfRange || count <= 5000)
            wrong("loading " + std::to_string(count) + " lines failed with " + std::to_string(f.number()));
        if (store.LineCount != 0) wrong("a refused file left lines in the store");
        return 0;
    }
    std::vector<Text> lines, upper;
    modelLines(bytes, &lines);
    for (const Text& l : lines) upper.push_back(capitals(l));
    if (static_cast<std::size_t>(store.LineCount) != lines.size())
        wrong(std::to_string(store.LineCount) + " lines stored, the model has " + std::to_string(lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (store.Lines[i] != utf8(lines[i])) wrong("line " + std::to_string(i + 1) + " differs");

    // Names taken from the file itself, as it is and with its letters flipped, and a few that match nothing.
    std::set<Text> sections = {U"", U"Machine3", U"Footer"}, entries = {U"", U"F1", U"f10"};
    auto flipped = [](Text t) {
        for (char32_t& c : t) c = c >= 'a' && c <= 'z' ? c - 32 : c >= 'A' && c <= 'Z' ? c + 32 : c;
        return t;
    };
    const std::size_t Names = lines.size() > 1000 ? 4 : 10;  // fewer for long files, whose lookups take long
    for (const Text& l : lines) {
        if (sections.size() >= Names && entries.size() >= Names) break;
        if (l.size() >= 2 && l.front() == '[' && l.back() == ']' && sections.size() < Names) {
            sections.insert(l.substr(1, l.size() - 2));
            sections.insert(flipped(l.substr(1, l.size() - 2)));
        }
        if (auto eq = l.find('='); eq != Text::npos && entries.size() < Names) {
            entries.insert(l.substr(0, eq));
            entries.insert(flipped(l.substr(0, eq)));
            entries.insert(l.substr(0, eq / 2));  // a prefix of a name
        }
    }
    for (const Text& s : sections) {
        for (const Text& e : entries) {
            const std::optional<Text> expected = modelFind(lines, upper, s, e);
            const std::string section = utf8(s), entry = utf8(e);
            const std::optional<std::string_view> found = findEntry(store, section, entry);
            if (found.has_value() != expected.has_value() || (found && *found != utf8(*expected)))
                wrong("[" + section + "] " + entry + ": " + (found ? "found '" + std::string(*found) + "'" : "not found") +
                      ", the model " + (expected ? "finds '" + utf8(*expected) + "'" : "finds nothing"));
            const bool isTrue = expected && capitals(*expected) == U"TRUE";
            if (InputIniBoolean(process.module, section, entry, false) != isTrue) wrong("[" + section + "] " + entry + " as Boolean");
            if (InputIniString(process.module, section, entry, false) != (expected ? utf8(*expected) : std::string()))
                wrong("[" + section + "] " + entry + " as text");
        }
    }
    if (!process.platform.reports.empty()) wrong("a lookup reported a failure");
    return 0;
}
