#pragma once

// The platform tests' check list: each check prints one line, and the program ends with the
// count of those that failed.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "automation/failure.h"

namespace platform_test {

inline int failures = 0;

inline void check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    if (!ok) ++failures;
}

// Prints the count; the program's exit code.
inline int summary() {
    std::printf("%d failed\n", failures);
    return failures == 0 ? 0 : 1;
}

// The failure an action ended with; number 0 where it ended without one.
struct Outcome {
    std::int32_t number = 0;
    std::string source;
};

inline Outcome outcomeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const sorvanel::Failure& f) {
        return {f.number(), f.source()};
    }
    return {};
}

}  // namespace platform_test
