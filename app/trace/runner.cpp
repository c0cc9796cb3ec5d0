/*
 * Turns a command line into one headless run. traceMain reads the scenario file, has parseScenario
 * check all of it before anything runs, and collects in ShownNames the folders to shorten.
 * runScenario then hands the directives in order to apply, and each effect the process logs passes
 * through ShownNames to out. A refusal is answered in traceMain itself, while a failure during the
 * run comes up from runScenario as RunStopped.
 */
#include "runner.h"

#include <algorithm>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "app/version.h"
#include "headless/headless.h"
#include "headless/json.h"

namespace sorvanel::trace {

const char* const Usage =
    "usage: sorvanel-trace [--absolute-paths] SCENARIO\n"
    "Runs the control headless as the scenario file says and prints every effect as one JSON line.\n"
    "\n"
    "Options:\n"
    "  --absolute-paths  write full names; without it a name in the scenario's folder is written\n"
    "                    from . and one in a tree outside it as its tree line gives it\n"
    "  --help            show this text\n"
    "  --version         show the program's version\n";

namespace {

// Joins the lambdas into one object whose call operators overload each other, so std::visit picks
// one by the type of the action. An Action alternative without its own lambda does not compile.
template <class... F> struct Overloaded : F... {
    using F::operator()...;
};
template <class... F> Overloaded(F...) -> Overloaded<F...>;  // clang 14 deduces no aggregates

// A later tree, exe or twips directive replaces the earlier one, while random adds its values
// behind those already there: 0.1 and then 0.2 0.3 end up in that order.
void apply(HeadlessProcess& p, const Action& action) {
    std::visit(Overloaded{
                   [&](const Param& d) { p.setup.parameters[d.name] = d.value; },
                   [&](const Tree& d) { p.setup.tree = d.tree; },
                   [&](const Exe& d) { p.setup.exeName = d.name; },
                   [&](const Twips& d) {
                       p.setup.twipsPerPixelX = d.x;
                       p.setup.twipsPerPixelY = d.y;
                   },
                   [&](const Random& d) { p.setup.randoms.insert(p.setup.randoms.end(), d.values.begin(), d.values.end()); },
                   [&](const Set& d) { p.configure(d.element, d.member, d.value); },
                   [&](const Fail& d) { p.faults.add(d.rule); },
                   [&](const Create&) { p.create(); },
                   [&](const SelectPanel& d) { p.select(d.number); },
                   [&](const Resize& d) { p.resize(d.width, d.height); },
                   [&](const Show&) { p.show(); },
                   [&](const Terminate& d) { p.terminate(d.dumpedLater); },
                   [&](const Wait& d) { p.wait(d.ms); },
                   [&](const Press& d) { p.press(d.key); },
                   [&](const Release& d) { p.release(d.key); },
                   [&](const CallZeichneLappen&) { p.callZeichneLappen(); },
                   [&](const CallRahmen& d) { p.callRahmen(d.x1, d.y1, d.x2, d.y2); },
                   [&](const Dump&) { p.dump(); },
               },
               action);
}

// Compares component by component, so /a/bc is not inside /a/b, and a folder counts as inside
// itself. Both names must be canonical, because . and .. are not resolved here.
bool isInside(const std::filesystem::path& name, const std::filesystem::path& folder) {
    const auto [end, _] = std::mismatch(folder.begin(), folder.end(), name.begin(), name.end());
    return end == folder.end();
}

}  // namespace

void ShownNames::add(const std::filesystem::path& folder, std::string shown) {
    // The lines searched are JSON, so the folder is escaped the same way and then loses the two
    // quotes around it.
    const std::string quoted = json::quote(folder.generic_string());
    std::string full = quoted.substr(1, quoted.size() - 2);
    // The root folder would turn every absolute name into a relative one.
    if (full.empty() || full == "/") return;
    // Inserts before the first shorter name: /a/b goes ahead of /a, whose replacement would
    // otherwise spoil the longer match. Names of equal length keep the order they were added in.
    auto at = std::find_if(folders_.begin(), folders_.end(), [&](const Folder& f) { return f.full.size() < full.size(); });
    folders_.insert(at, Folder{std::move(full), std::move(shown)});
}

std::string ShownNames::operator()(std::string line) const {
    for (const Folder& f : folders_) {
        std::size_t at = 0;
        while ((at = line.find(f.full, at)) != std::string::npos) {
            const std::size_t end = at + f.full.size();
            // Only the folder itself or a name inside it: "/a/b" is no part of "/a/bc".
            if (end == line.size() || line[end] == '/' || line[end] == '"') {
                line.replace(at, f.full.size(), f.shown);
                // Searching goes on behind the inserted text, so a shown name that contains the
                // full name is not replaced again.
                at += f.shown.size();
            } else {
                at = end;
            }
        }
    }
    return line;
}

void runScenario(const std::vector<Directive>& directives, std::ostream& out, const ShownNames& shown) {
    HeadlessProcess process;
    // Each effect is written as it happens and then forgotten: a wait of any length holds no more.
    process.log.keep = false;
    process.log.onAdd = [&](const Effect& e) { out << shown(e.toJson()) << '\n'; };
    for (const Directive& d : directives) {
        try {
            apply(process, d.action);
        } catch (const std::exception& e) {
            out.flush();
            throw RunStopped(d.line, e.what());
        }
        out.flush();
    }
}

int traceMain(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        out << Usage;
        return 0;
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        out << app::versionText("sorvanel-trace");
        return 0;
    }
    bool absolutePaths = false;
    if (!arguments.empty() && arguments[0] == "--absolute-paths") {
        absolutePaths = true;
        arguments = arguments.subspan(1);
    }
    // Refuses a missing name, a second argument and a further option; a file whose name starts
    // with a dash has to be given as ./-name.
    if (arguments.size() != 1 || arguments[0].empty() || arguments[0].front() == '-') {
        err << Usage;
        return 2;
    }
    const std::string fileName(arguments[0]);
    std::ifstream in(fileName, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    // An empty file passes: copying nothing sets the fail bit of text, not of in, and the scenario
    // then has no directives.
    if (!in || in.bad()) {
        err << fileName << ": cannot read the scenario file\n";
        return 2;
    }
    std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
    // A bare file name has no parent path, and canonical needs a folder that exists.
    if (folder.empty()) folder = ".";
    const Scenario scenario = parseScenario(text.str(), folder);
    if (!scenario.errors.empty()) {
        for (const ParseError& e : scenario.errors) err << fileName << ":" << e.line << ": " << e.message << "\n";
        err << fileName << ": refused, nothing was run\n";
        return 2;
    }
    ShownNames shown;
    if (!absolutePaths) {
        // A tree's names are canonical, so the folders are compared in the same form.
        std::error_code ec;
        const std::filesystem::path canonicalFolder = std::filesystem::canonical(folder, ec);
        if (!ec) shown.add(canonicalFolder, ".");
        // A relative tree inside the scenario's folder is already covered by the . entry. With the
        // scenario in /w/s, tree ../t has the root /w/t and is shown as ../t. An absolute tree
        // gets no entry of its own.
        for (const Directive& d : scenario.directives)
            if (const Tree* tree = std::get_if<Tree>(&d.action))
                if (std::filesystem::path(tree->written).is_relative() && (ec || !isInside(tree->tree.root(), canonicalFolder)))
                    shown.add(tree->tree.root(), std::filesystem::path(tree->written).lexically_normal().generic_string());
    }
    try {
        runScenario(scenario.directives, out, shown);
    } catch (const RunStopped& stopped) {
        err << fileName << ":" << stopped.line << ": the run stopped: " << stopped.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace sorvanel::trace
