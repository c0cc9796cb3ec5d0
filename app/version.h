#pragma once

#include <string>

namespace sorvanel::app {

// What a program's --version writes: its name, the project's version, whose work it is
// and on what terms.
inline std::string versionText(const std::string& program) {
    return program + " " SORVANEL_VERSION "\n"
                     "Copyright (c) 2026 the Sorvanel developers.\n"
                     "Distributed under the MIT License, without any warranty.\n";
}

}  // namespace sorvanel::app
