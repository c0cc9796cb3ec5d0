/*
 * Makes the large INI text that the benchmarks read, and a temporary directory to hold such a
 * text. The sections looked up come last, so a reader has to pass everything else first. The
 * directory lasts as long as its TempTree.
 */
#include "large_ini.h"

#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace sorvanel::bench {

std::string largeIni(int lines) {
    const std::string shown = std::to_string(LargeIniMachine);
    std::string tail = "[Machine" + shown + "]\r\n";
    for (int k = 1; k <= 10; ++k) tail += "F" + std::to_string(k) + "=TRUE\r\n";
    tail += "[Footer]\r\n";
    for (int k = 1; k <= 10; ++k) tail += "F" + std::to_string(k) + "=Footer\\F" + (k < 10 ? "0" : "") + std::to_string(k) + ".gif\r\n";
    const int tailLines = 22;

    std::string text = "; footer keys per machine\r\n";
    int count = 1;
    auto line = [&](const std::string& l) {
        text += l;
        text += "\r\n";
        ++count;
    };
    // A block takes 12 lines: header, ten keys and a blank. One more stays free for [Service], so
    // with 5000 lines no block starts once count is above 4965.
    for (int m = 1; m < LargeIniMachine && count + 12 <= lines - tailLines - 1; ++m) {
        line("[Machine" + std::to_string(m) + "]");
        for (int k = 1; k <= 10; ++k) line("F" + std::to_string(k) + (k % 3 == 0 ? "=FALSE" : "=TRUE"));
        line("");
    }
    line("[Service]");
    for (int n = 1; count < lines - tailLines; ++n) line("Note" + std::to_string(n) + "=cleaning interval " + std::to_string(n % 97));
    if (count != lines - tailLines) throw std::logic_error("a large INI file needs at least 60 lines");
    return text + tail;
}

TempTree::TempTree(const std::string& tag, const std::string& iniText)
    : root_(fs::temp_directory_path() / ("sorvanel-" + tag + "-" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(root_ / "Sorvanel");
    std::ofstream(iniFile(), std::ios::binary) << iniText;
}

TempTree::~TempTree() {
    // With an error code remove_all reports failure without throwing a filesystem error out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(root_, ec);
}

}  // namespace sorvanel::bench
