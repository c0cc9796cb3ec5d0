#pragma once

#include <iosfwd>
#include <span>
#include <string_view>
#include <vector>

#include "scenario.h"

namespace sorvanel::trace {

// Runs the directives against one headless process and writes every effect to out
// as one JSON object per line, in the order the effects happen.
void runScenario(const std::vector<Directive>& directives, std::ostream& out);

// The whole program: sorvanel-trace SCENARIO. Returns the exit status: 0 when the
// scenario ran, 2 when it was refused (the reasons go to err, each with its line).
int traceMain(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);

}  // namespace sorvanel::trace
