#pragma once

#include <iosfwd>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "scenario.h"

namespace sorvanel::trace {

// Something the platform could not do in the middle of a run (the control's own
// failures are effects, not this).
struct RunStopped : std::runtime_error {
    RunStopped(int line, const std::string& what) : std::runtime_error(what), line(line) {}
    int line;
};

// Runs the directives against one headless process and writes every effect to out
// as one JSON object per line, in the order the effects happen. Throws RunStopped
// with the directive's line when the platform gives up.
void runScenario(const std::vector<Directive>& directives, std::ostream& out);

// The whole program: sorvanel-trace SCENARIO. Returns the exit status: 0 when the
// scenario ran, 2 when it was refused (the reasons go to err, each with its line),
// 1 when the run stopped part way.
int traceMain(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);

}  // namespace sorvanel::trace
