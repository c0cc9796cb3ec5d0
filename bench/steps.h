#pragma once

#include <cstdint>
#include <optional>

#include "headless/headless.h"

namespace sorvanel::bench {

// A host at 1024 x 768 with the drawn frame for that machine.
HostSetup host(std::optional<FileTree> tree, int machine);

// A started panel of machine 3 on the headless platform with recording off, and the
// steps whose cost the figures give, for the benchmark and the instruction count alike.
class Steps {
public:
    Steps();
    Steps(const Steps&) = delete;
    Steps& operator=(const Steps&) = delete;

    // One plain step: the cycle is held inside, so that every step is a plain one, all
    // 37 kinds in turn.
    void plain();
    // One step that resets the cycle.
    void reset();
    // The timer's tick: the plain step through the panel's public interface.
    void tick();

    // Whether a step reported a failure, which would make its figure meaningless.
    bool reported() const { return !process_.platform.reports.empty(); }

private:
    void keepPlain();

    HeadlessProcess process_;
    Sorvanel& panel_;
};

}  // namespace sorvanel::bench
