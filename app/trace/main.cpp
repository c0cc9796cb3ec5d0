#include <iostream>
#include <string_view>
#include <vector>

#include "runner.h"

int main(int argc, char** argv) {
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return sorvanel::trace::traceMain(arguments, std::cout, std::cerr);
}
