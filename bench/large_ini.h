#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace sorvanel::bench {

// The machine whose keys the large file enables, all ten of them.
inline constexpr std::uint8_t LargeIniMachine = 255;

// An INI file of exactly `lines` lines ending in CR LF: machine sections 1 to 254 with
// ten keys each, a filler section, then the section of LargeIniMachine and [Footer] as
// its last lines, so that each of the twenty lookups of a show runs through nearly all of it.
std::string largeIni(int lines = 5000);

// A host file tree in the temporary folder holding Sorvanel/Sorvanel.ini; removed on destruction.
class TempTree {
public:
    TempTree(const std::string& tag, const std::string& iniText);
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path iniFile() const { return root_ / "Sorvanel" / "Sorvanel.ini"; }

private:
    std::filesystem::path root_;
};

}  // namespace sorvanel::bench
