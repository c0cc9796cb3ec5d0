// The core's speed on the headless platform with recording off (and the instructions of
// a step, where the processor counts them), and the INI store beside Debian's inih and
// beside a plain read of the same file into lines.
#include <benchmark/benchmark.h>
#include <ini.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ini/mservice.h"
#include "instructions.h"
#include "large_ini.h"
#include "headless/headless.h"
#include "steps.h"

using namespace sorvanel;
using sorvanel::bench::host;
using sorvanel::bench::LargeIniMachine;
using sorvanel::bench::TempTree;

namespace {

// The tree is written on the first call and shared by the benchmarks that read the large file.
// Each asks for it before its timing loop, so building it is in none of the figures. The static's
// destructor removes it when the program exits.
const TempTree& largeTree() {
    static const TempTree tree("bench", bench::largeIni(5000));
    return tree;
}

// Recording goes off as soon as the process is built, before a benchmark calls create() or runs a
// step, so its cost stays out of the figures.
struct Quiet {
    explicit Quiet(HostSetup setup) : process(std::move(setup)) { process.log.setRecording(false); }
    HeadlessProcess process;
};

// Times a step and, where the processor counts instructions, counts them too.
template <void (bench::Steps::*Step)()> void StepFigure(benchmark::State& state) {
    // Steps and counter are built before the loop, so their set-up is not timed. The count runs
    // from before the loop to after it and so includes the loop's own few instructions.
    bench::Steps steps;
    bench::InstructionCounter counter;
    counter.start();
    for (auto _ : state) (steps.*Step)();
    // Where the processor counts nothing, stop() returns nothing and the run gets no
    // "instructions" entry. Otherwise kAvgIterations divides the total: 4,000,000 instructions
    // over 10,000 iterations are reported as 400.
    if (auto instructions = counter.stop())
        state.counters["instructions"] = benchmark::Counter(static_cast<double>(*instructions),
                                                            benchmark::Counter::kAvgIterations);
    // Checked once after the loop, so that the check is not timed. A run marked this way arrives
    // at TargetReporter as an error and gives no figure.
    if (steps.reported()) state.SkipWithError("the step reported a failure");
}

// The step is a template argument, so the compiler knows the call's target and the loop need not
// go through a pointer chosen at run time.
void PlainStep(benchmark::State& state) { StepFigure<&bench::Steps::plain>(state); }
void ResetStep(benchmark::State& state) { StepFigure<&bench::Steps::reset>(state); }
void TimerTick(benchmark::State& state) { StepFigure<&bench::Steps::tick>(state); }
BENCHMARK(PlainStep);
BENCHMARK(ResetStep);
BENCHMARK(TimerTick);

// The 22 start-up steps on a fresh container each time; the container's own set-up is not timed.
void Startup(benchmark::State& state) {
    Quiet q(host(std::nullopt, 3));
    q.process.create();  // the host services exist from then on, as in a running host
    std::int64_t clock = 0;
    TimerQueue timers;
    for (auto _ : state) {
        // The timer stands still while the container and panel are built and again while they are
        // destroyed; what remains timed is UserControl_Initialize().
        state.PauseTiming();
        auto container = std::make_unique<HeadlessContainer>(q.process.log, q.process.faults, clock, timers, 0);
        auto panel = std::make_unique<Sorvanel>(q.process.module, container->elements());
        state.ResumeTiming();
        panel->UserControl_Initialize();
        state.PauseTiming();
        // The panel was built on the container's elements, so it goes first, while they still
        // exist.
        panel.reset();
        container.reset();
        // The timer must be running when an iteration ends: the next one begins by pausing it, and
        // the library stops it itself after the last.
        state.ResumeTiming();
    }
    if (!q.process.platform.reports.empty()) state.SkipWithError("start-up reported a failure");
}
BENCHMARK(Startup);

// One process serves all iterations, so after the first the same panel is shown again. Both checks
// follow the loop: a show that failed, or that found no INI lines, would otherwise pass for a very
// fast one.
void Show(benchmark::State& state, const std::filesystem::path& root, int machine) {
    Quiet q(host(FileTree(root), machine));
    q.process.create();
    for (auto _ : state) q.process.panel().UserControl_Show();
    if (!q.process.platform.reports.empty()) state.SkipWithError("the show reported a failure");
    if (q.process.module.ini.LineCount == 0) state.SkipWithError("the show read no lines");
}
void ShowSample(benchmark::State& state) { Show(state, SORVANEL_SAMPLE_TREE, 3); }
// LargeIniMachine's section stands in the last 22 lines of the large file, behind nearly all of
// its 5000 lines.
void ShowLarge(benchmark::State& state) { Show(state, largeTree().root(), LargeIniMachine); }
BENCHMARK(ShowSample);
BENCHMARK(ShowLarge);

// The twenty lookups of a show with every key enabled.
struct Lookup {
    std::string section, entry;
    bool boolean;
};
// Built once and kept in a fixed order, because InihLarge uses a lookup's index as its identity.
// Even indexes are the machine's switches and odd ones the footer's files: 0 is F1 of the machine,
// 1 is F1 of Footer, 19 is F10 of Footer.
const std::vector<Lookup>& showLookups() {
    static const std::vector<Lookup> lookups = [] {
        std::vector<Lookup> out;
        for (int k = 1; k <= 10; ++k) {
            out.push_back({"Machine" + std::to_string(LargeIniMachine), "F" + std::to_string(k), true});
            out.push_back({"Footer", "F" + std::to_string(k), false});
        }
        return out;
    }();
    return lookups;
}

// Each iteration opens the file, makes the twenty lookups and closes it again, so the figure holds
// the whole cost of a use and not just that of the lookups.
void StoreLarge(benchmark::State& state) {
    Quiet q(host(std::nullopt, LargeIniMachine));
    Module& module = q.process.module;
    const std::string file = largeTree().iniFile().string();
    benchmark::IterationCount found = 0;
    for (auto _ : state) {
        OpenIni(module, file, false, false);
        for (const Lookup& l : showLookups()) {
            // Both kinds add 1 on success: a switch when it reads as true, a string when it is not
            // empty.
            if (l.boolean) found += InputIniBoolean(module, l.section, l.entry, false);
            else found += !InputIniString(module, l.section, l.entry, false).empty();
        }
        CloseIni(module);
    }
    benchmark::DoNotOptimize(found);
    // largeIni() sets all ten switches to TRUE and gives all ten footers a name, so each iteration
    // must find 20; 100 iterations must find 2000. A wrong answer thus cannot count as a fast one.
    if (found != 20 * state.iterations()) state.SkipWithError("the store missed a lookup");
}
BENCHMARK(StoreLarge);

std::string lower(const char* s) {
    std::string out(s);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which bytes above 127 become where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// inih with every value kept in a hash map under its lower-cased names, then the lookups:
// the way its own C++ wrapper keeps a file.
void InihMapLarge(benchmark::State& state) {
    const std::string file = largeTree().iniFile().string();
    benchmark::IterationCount found = 0;
    for (auto _ : state) {
        std::unordered_map<std::string, std::string> values;
        auto handler = [](void* user, const char* section, const char* name, const char* value) -> int {
            auto& map = *static_cast<std::unordered_map<std::string, std::string>*>(user);
            // The line feed keeps section and name apart and cannot occur in either, as inih reads
            // line by line: Footer and F1 become "footer\nf1". try_emplace leaves an earlier value
            // in place, so the first of duplicate names wins.
            map.try_emplace(lower(section) + '\n' + lower(name), value);
            // A nonzero result tells inih that the entry was handled; zero would make ini_parse
            // report an error at that line.
            return 1;
        };
        if (ini_parse(file.c_str(), handler, &values) != 0) state.SkipWithError("inih could not parse the file");
        for (const Lookup& l : showLookups()) {
            auto it = values.find(lower(l.section.c_str()) + '\n' + lower(l.entry.c_str()));
            if (it == values.end()) continue;
            if (l.boolean) found += lower(it->second.c_str()) == "true";
            else found += !it->second.empty();
        }
    }
    benchmark::DoNotOptimize(found);
    if (found != 20 * state.iterations()) state.SkipWithError("inih missed a lookup");
}
BENCHMARK(InihMapLarge);

// inih at its best: the handler keeps only the first value of each of the twenty names
// wanted, testing a name only in the sections that hold one.
void InihLarge(benchmark::State& state) {
    const std::string file = largeTree().iniFile().string();
    struct Wanted {
        std::vector<std::string> sections;           // the distinct sections of the lookups
        std::vector<std::vector<std::size_t>> names;  // per section, the lookups in it
        std::vector<std::string> values;
        std::vector<bool> seen;
    };
    // The grouping is worked out once, before the timing. The lookups give two sections, the
    // machine's with the indexes 0, 2, ... 18 and Footer with 1, 3, ... 19.
    Wanted prototype;
    for (std::size_t i = 0; i < showLookups().size(); ++i) {
        const Lookup& l = showLookups()[i];
        std::size_t s = 0;
        while (s < prototype.sections.size() && strcasecmp(prototype.sections[s].c_str(), l.section.c_str()) != 0) ++s;
        if (s == prototype.sections.size()) {
            prototype.sections.push_back(l.section);
            prototype.names.emplace_back();
        }
        prototype.names[s].push_back(i);
    }
    benchmark::IterationCount found = 0;
    for (auto _ : state) {
        // A fresh copy each time clears values and seen; with seen still set from the last
        // iteration the handler would skip every name.
        Wanted wanted = prototype;
        wanted.values.resize(showLookups().size());
        wanted.seen.resize(showLookups().size());
        // The lambda captures nothing, since inih takes a plain function pointer. Its state comes
        // in through user, and the lookups through the static behind showLookups().
        auto handler = [](void* user, const char* section, const char* name, const char* value) -> int {
            auto& w = *static_cast<Wanted*>(user);
            for (std::size_t s = 0; s < w.sections.size(); ++s) {
                // An entry of another section costs only the section comparisons, which is the
                // case for nearly all of the file.
                if (strcasecmp(section, w.sections[s].c_str()) != 0) continue;
                for (std::size_t i : w.names[s]) {
                    if (w.seen[i] || strcasecmp(name, showLookups()[i].entry.c_str()) != 0) continue;
                    w.values[i] = value;
                    w.seen[i] = true;
                }
            }
            return 1;
        };
        if (ini_parse(file.c_str(), handler, &wanted) != 0) state.SkipWithError("inih could not parse the file");
        for (std::size_t i = 0; i < showLookups().size(); ++i) {
            if (!wanted.seen[i]) continue;
            if (showLookups()[i].boolean) found += lower(wanted.values[i].c_str()) == "true";
            else found += !wanted.values[i].empty();
        }
    }
    benchmark::DoNotOptimize(found);
    if (found != 20 * state.iterations()) state.SkipWithError("inih missed a lookup");
}
BENCHMARK(InihLarge);

// The physical limit: the file read whole and cut into lines kept from one read to the next.
void PlainReadLarge(benchmark::State& state) {
    const std::string file = largeTree().iniFile().string();
    // The strings outlive the iterations and keep their capacity, as bytes does through clear(),
    // so later reads hardly allocate and the figure is mostly reading and copying.
    std::vector<std::string> lines(5000);
    std::string bytes;
    std::size_t count = 0;
    for (auto _ : state) {
        std::FILE* f = std::fopen(file.c_str(), "rb");
        if (!f) {
            state.SkipWithError("cannot open the file");
            // Marking the run as failed does not leave the loop; without the break, fread would be
            // given a null file.
            break;
        }
        bytes.clear();
        char buffer[1 << 16];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
        std::fclose(f);
        count = 0;
        // The bound on count keeps the writes inside lines, should the file hold more than 5000.
        for (std::size_t start = 0; start < bytes.size() && count < lines.size();) {
            const char* nl = static_cast<const char*>(std::memchr(bytes.data() + start, '\n', bytes.size() - start));
            std::size_t end = nl ? static_cast<std::size_t>(nl - bytes.data()) : bytes.size();
            // Drops the carriage return of a CRLF end. For "F1=TRUE\r\n" at 0, end is 8, stop is 7
            // and the next start is 9. Testing end > start first keeps an empty line from looking
            // at the byte before its own start.
            std::size_t stop = end > start && bytes[end - 1] == '\r' ? end - 1 : end;
            lines[count++].assign(bytes, start, stop - start);
            start = end + 1;
        }
        benchmark::DoNotOptimize(lines.data());
    }
    if (count != 5000) state.SkipWithError("the file does not have 5000 lines");
}
BENCHMARK(PlainReadLarge);

// Prints the usual table, then each target next to its figure.
class TargetReporter : public benchmark::ConsoleReporter {
public:
    // Figures are kept under the function's name, which a benchmark's single runs and its
    // aggregates share. The first single run is stored and later ones are skipped, while a median
    // replaces whatever is there. Mean, deviation and other aggregates are passed over.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) {
                failed_ = true;
                continue;
            }
            // With repetitions the median stands for the figure.
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Iteration && ns_.count(r.run_name.function_name)) continue;
            if (r.run_type != Run::RT_Iteration && !median) continue;
            // The adjusted time is per iteration but in the run's own unit, so it is brought to
            // nanoseconds here: 2.5 us is stored as 2500.
            ns_[r.run_name.function_name] = r.GetAdjustedRealTime() * toNs(r.time_unit);
            if (auto it = r.counters.find("instructions"); it != r.counters.end())
                instructions_[r.run_name.function_name] = it->second.value;
        }
    }

    // Relies on ReportRuns() having filled the maps, as the library calls this after the last run.
    // Times are stored in nanoseconds; the division by 1000 gives the microseconds printed.
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::FILE* out = stdout;
        std::fprintf(out, "\n%-44s %14s  %-28s %s\n", "Figure", "Measured", "Target", "");
        line("plain step (ZeichneLappen)", ns("PlainStep"), "ns", "< 100 ns", ns("PlainStep") < 100);
        line("reset step (ZeichneLappen)", ns("ResetStep"), "ns", "< 1000 ns", ns("ResetStep") < 1000);
        line("timer tick (TimerLappen_Timer)", ns("TimerTick"), "ns", "", std::nullopt);
        if (instructions_.empty()) {
            std::fprintf(out, "%-44s %14s  %s\n", "instructions per step", "-",
                         "no hardware counter here: cmake --build --preset ci --target bench-callgrind");
        } else {
            const double plain = instructions("PlainStep"), reset = instructions("ResetStep");
            line("plain step, instructions", plain, "", "<= 450", plain <= 450);
            line("reset step, instructions", reset, "", "<= 3000", reset <= 3000);
            line("timer tick, instructions", instructions("TimerTick"), "", "", std::nullopt);
        }
        line("start-up (UserControl_Initialize)", ns("Startup") / 1000, "us", "", std::nullopt);
        line("show, sample INI file", ns("ShowSample") / 1000, "us", "", std::nullopt);
        line("show, 5000 lines", ns("ShowLarge") / 1000, "us", "", std::nullopt);
        line("store: open + 20 lookups + close, 5000 lines", ns("StoreLarge") / 1000, "us", "", std::nullopt);
        line("inih: parse keeping the 20 values, 5000 lines", ns("InihLarge") / 1000, "us", "", std::nullopt);
        line("inih: parse into a map + 20 lookups", ns("InihMapLarge") / 1000, "us", "", std::nullopt);
        line("plain read into lines, 5000 lines", ns("PlainReadLarge") / 1000, "us", "", std::nullopt);
        // Ratios of times taken over the same file depend less on the machine's speed than the
        // times do. With a show of 300 us and a plain read of 200 us the first is 1.50, which
        // meets "<= 2".
        const double show = ns("ShowLarge"), store = ns("StoreLarge"), inih = ns("InihLarge"),
                     read = ns("PlainReadLarge");
        line("show (5000 lines) / plain read", show / read, "x", "<= 2", show / read <= 2);
        line("show (5000 lines) / inih", show / inih, "x", "< 1", show / inih < 1);
        line("store / plain read", store / read, "x", "", std::nullopt);
        line("store / inih", store / inih, "x", "", std::nullopt);
        if (failed_) std::fprintf(out, "some benchmarks failed; their figures are missing\n");
    }

private:
    static double toNs(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kNanosecond: return 1;
        case benchmark::kMicrosecond: return 1e3;
        case benchmark::kMillisecond: return 1e6;
        case benchmark::kSecond: return 1e9;
        }
        return 1;
    }
    // A benchmark that was filtered out or failed yields NaN. It carries through the ratios, and
    // as comparisons with it are false, a target that depends on it prints as MISSED.
    static double figure(const std::map<std::string, double>& figures, const std::string& name) {
        auto it = figures.find(name);
        return it == figures.end() ? std::numeric_limits<double>::quiet_NaN() : it->second;
    }
    double ns(const std::string& name) const { return figure(ns_, name); }
    double instructions(const std::string& name) const { return figure(instructions_, name); }
    // An empty met means that there is no target and leaves the last column blank. !met asks
    // whether there is a verdict, *met what it is.
    static void line(const char* figure, double value, const char* unit, const char* target, std::optional<bool> met) {
        std::fprintf(stdout, "%-44s %11.2f %-2s  %-28s %s\n", figure, value, unit, target,
                     !met ? "" : *met ? "met" : "MISSED");
    }

    std::map<std::string, double> ns_, instructions_;  // by benchmark
    bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    // Five repetitions and their median, unless asked otherwise: a shared machine is noisy.
    std::vector<char*> args(argv, argv + argc);
    bool repetitions = false;
    for (char* a : args) repetitions = repetitions || std::string_view(a).starts_with("--benchmark_repetitions");
    // args holds pointers into these two strings, so they must live, unchanged, for as long as
    // argv is in use.
    std::string five = "--benchmark_repetitions=5", aggregates = "--benchmark_report_aggregates_only=true";
    if (!repetitions) {
        args.push_back(five.data());
        args.push_back(aggregates.data());
    }
    // Counted before the closing null is added, because argc leaves it out. data() is taken after
    // the last push_back, which may move the array.
    argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    // Initialize() has removed the flags it knows from argv; whatever is left is reported and ends
    // the program with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
