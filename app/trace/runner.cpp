#include "runner.h"

#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "platform/headless/headless.h"

namespace sorvanel::trace {
namespace {

template <class... F> struct Overloaded : F... {
    using F::operator()...;
};
template <class... F> Overloaded(F...) -> Overloaded<F...>;  // clang 14 deduces no aggregates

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
                   [&](const Terminate&) { p.terminate(); },
                   [&](const Wait& d) { p.wait(d.ms); },
                   [&](const Press& d) { p.press(d.key); },
                   [&](const Release& d) { p.release(d.key); },
                   [&](const CallZeichneLappen&) { p.callZeichneLappen(); },
                   [&](const CallRahmen& d) { p.callRahmen(d.x1, d.y1, d.x2, d.y2); },
                   [&](const Dump&) { p.dump(); },
               },
               action);
}

}  // namespace

void runScenario(const std::vector<Directive>& directives, std::ostream& out) {
    HeadlessProcess process;
    process.log.onAdd = [&](const Effect& e) { out << e.toJson() << '\n'; };
    for (const Directive& d : directives) {
        try {
            apply(process, d.action);
        } catch (const std::exception& e) {
            out.flush();
            throw RunStopped(d.line, e.what());
        }
        // Everything is printed already; keeping it would only grow with every wait.
        process.log.clear();
        out.flush();
    }
}

int traceMain(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 1 || arguments[0].empty() || arguments[0].front() == '-') {
        err << "usage: sorvanel-trace SCENARIO\n"
               "Runs the control headless as the scenario file says and prints every effect as one JSON line.\n";
        return 2;
    }
    const std::string fileName(arguments[0]);
    std::ifstream in(fileName, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        err << fileName << ": cannot read the scenario file\n";
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
    const Scenario scenario = parseScenario(text.str(), folder.empty() ? std::filesystem::path(".") : folder);
    if (!scenario.errors.empty()) {
        for (const ParseError& e : scenario.errors) err << fileName << ":" << e.line << ": " << e.message << "\n";
        err << fileName << ": refused, nothing was run\n";
        return 2;
    }
    try {
        runScenario(scenario.directives, out);
    } catch (const RunStopped& stopped) {
        err << fileName << ":" << stopped.line << ": the run stopped: " << stopped.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace sorvanel::trace
