#pragma once

#include <filesystem>
#include <iosfwd>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "scenario.h"

namespace sorvanel::trace {

// What --help writes, and standard error for a command line the program does not take.
extern const char* const Usage;

// Something the platform could not do in the middle of a run (the control's own
// failures are effects, not this).
struct RunStopped : std::runtime_error {
    RunStopped(int line, const std::string& what) : std::runtime_error(what), line(line) {}
    int line;
};

// Writes full names in a line as a scenario gives them, so that a trace reads the
// same in every checkout: the scenario's folder as ".", a tree outside it as its
// tree line wrote it. Nothing is shortened when no folder was added.
class ShownNames {
public:
    // Names in folder (a canonical full name) are written starting with shown.
    void add(const std::filesystem::path& folder, std::string shown);
    std::string operator()(std::string line) const;

private:
    struct Folder {
        std::string full;  // as it stands inside a JSON string
        std::string shown;
    };
    std::vector<Folder> folders_;  // the longest first, so that a tree inside the folder wins
};

// Runs the directives against one headless process and writes every effect to out
// as one JSON object per line, in the order the effects happen, each line passed
// through shown. Throws RunStopped with the directive's line when the platform gives up.
void runScenario(const std::vector<Directive>& directives, std::ostream& out, const ShownNames& shown = ShownNames());

// The whole program: sorvanel-trace [--absolute-paths] SCENARIO. Returns the exit
// status: 0 when the scenario ran, 2 when it was refused (the reasons go to err,
// each with its line), 1 when the run stopped part way.
int traceMain(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);

}  // namespace sorvanel::trace
