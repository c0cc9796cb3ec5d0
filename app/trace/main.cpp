/*
 * Runs the trace program on the command line's arguments, its standard output going through
 * WholeLines, and returns the status traceMain gives.
 */
#include <iostream>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "runner.h"
#include "whole_lines.h"

int main(int argc, char** argv) {
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    sorvanel::trace::endAtLineEnds();
    sorvanel::trace::WholeLines lines(STDOUT_FILENO, std::cerr);
    std::ostream out(&lines);
    const int status = sorvanel::trace::traceMain(arguments, out, std::cerr);
    out.flush();
    return status;
}
