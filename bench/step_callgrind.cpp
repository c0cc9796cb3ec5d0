// One figure's steps for callgrind to count: the counts start from zero after a warm-up,
// and with collection switched on inside the step's procedure only they are the steps' own.
//   sorvanel-step-callgrind plain|reset|tick [steps]
// bench/callgrind-steps runs it under callgrind for each figure and divides.
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "steps.h"

using sorvanel::bench::Steps;

int main(int argc, char** argv) {
    const std::string_view figure = argc > 1 ? argv[1] : "";
    void (Steps::*step)() = figure == "plain" ? &Steps::plain
                            : figure == "reset" ? &Steps::reset
                            : figure == "tick"  ? &Steps::tick
                                                : nullptr;
    char* end = nullptr;
    const long count = argc > 2 ? std::strtol(argv[2], &end, 10) : 10000;
    if (!step || (end && *end) || count < 1 || count > 100000000 || argc > 3) {
        std::fprintf(stderr, "usage: %s plain|reset|tick [steps, 1 to 100000000]\n", argv[0]);
        return 2;
    }
    Steps steps;
    // The cycle's directions and the lazy binding of the library calls, once.
    for (int i = 0; i < 100; ++i) (steps.*step)();
    CALLGRIND_ZERO_STATS;
    for (long i = 0; i < count; ++i) (steps.*step)();
    if (steps.reported()) {
        std::fprintf(stderr, "the step reported a failure\n");
        return 1;
    }
    return 0;
}
