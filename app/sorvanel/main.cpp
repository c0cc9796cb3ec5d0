/*
 * Hands runProgram the executable's resolved path, from which the default tree is found, and the
 * arguments without argv[0].
 */
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/sorvanel/program.h"

int main(int argc, char** argv) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec) self = argv[0];
    return sorvanel::app::runProgram(self, std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
