// The panel's plain and reset step on the headless platform with recording off, the same steps
// the benchmark times (bench/steps.h): natively, and compiled to WebAssembly in a page, so that
// the two figures give the page's cost against the native one. Prints one line for each.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "steps.h"

namespace {

// The best of a few rounds, in nanoseconds a step: the least disturbed by the rest of the machine.
template <class Step> double nanosecondsPerStep(Step step, int steps) {
    for (int i = 0; i < steps / 10; ++i) step();
    double best = 1e300;
    for (int round = 0; round < 7; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < steps; ++i) step();
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / steps);
    }
    return best;
}

}  // namespace

int main() {
    sorvanel::bench::Steps steps;
    const double plain = nanosecondsPerStep([&] { steps.plain(); }, 200000);
    const double reset = nanosecondsPerStep([&] { steps.reset(); }, 50000);
    if (steps.reported()) {
        std::puts("a step reported a failure: no figures");
        return 1;
    }
    std::printf("plain step %.1f ns\n", plain);
    std::printf("reset step %.1f ns\n", reset);
    return 0;
}
