#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sorvanel {

// One INI file held in memory as its lines, shared by every panel of the process.
struct IniStore {
    static constexpr std::int16_t Capacity = 5000;

    // Lines 1 to LineCount are Lines[0] to Lines[LineCount - 1]; the rest are stale.
    std::vector<std::string> Lines;
    std::int16_t LineCount = 0;
    bool IsOpen = false;
    bool IsModified = false;
    std::string FileName;
};

}  // namespace sorvanel
