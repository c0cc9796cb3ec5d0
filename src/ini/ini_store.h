#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sorvanel {

// One INI file held in memory as its lines, shared by every panel of the process.
struct IniStore {
    static constexpr std::int16_t Capacity = 5000;
    // The most bytes a file may have: over five times a file of 5000 lines of 160 bytes,
    // whose lines the store then holds as text of at most three times that.
    static constexpr std::size_t MaxFileBytes = std::size_t{4} << 20;

    // Lines 1 to LineCount are Lines[0] to Lines[LineCount - 1]; the rest are stale.
    std::vector<std::string> Lines;
    std::int16_t LineCount = 0;
    bool IsOpen = false;
    bool IsModified = false;
    std::string FileName;

    // Each line among 1 to LineCount that begins with "[", with its index into Lines and
    // upper-cased: the only lines a lookup compares to find a header and the end of its
    // body. Kept by the reading of a file, the one writer of Lines.
    struct BracketLine {
        std::int16_t index;
        std::string upper;
    };
    std::vector<BracketLine> BracketLines;
};

}  // namespace sorvanel
