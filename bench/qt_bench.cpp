// The Qt platform's share at 1280 x 1024: one animation tick with its repaint in this process on
// the offscreen platform (the floor), the same for the Qt Quick item with its frame, and the
// programs' CPU share while they animate: sorvanel on the offscreen platform, as the client of
// an Xvfb and of a weston on its headless backend (with the server's CPU over the same time),
// and sorvanel-quick on the offscreen platform and on Xvfb. Then how long each program takes from its start
// to its first frame on an Xvfb without a window manager, in a window and full screen.
//   sorvanel-qt-bench [--quick] [offscreen] [x11] [wayland] [wayland-noop] [quick-offscreen] [quick-x11] [first-frame]
// Each share is (CPU of a 30 s run - CPU of a 5 s run) / 25 s, so that start-up does not count;
// three repetitions, median. The first frame: the median of seven runs. --quick: 2 s and 8 s,
// one repetition, three first frames. Naming modes runs only those.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QProcessEnvironment>

#include "program_services.h"
#include "display_server.h"
#include "hosts/file_tree.h"
#include "qt/panel_widget.h"
#include "qt/qt_platform.h"
#ifdef SORVANEL_BENCH_QUICK
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

#include "quick/panel_item.h"
#endif

using namespace sorvanel;
using test::DisplayServer;
using test::ServerKind;

namespace {

long long area(const QRegion& region) {
    long long pixels = 0;
    for (const QRect& r : region) pixels += static_cast<long long>(r.width()) * r.height();
    return pixels;
}

long long area(const QRect& r) { return static_cast<long long>(r.width()) * r.height(); }

// Adds up the region of every paint event the panel gets.
class PaintCounter : public QObject {
public:
    long long pixels = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) pixels += area(static_cast<QPaintEvent*>(e)->region());
        return false;
    }
};

struct Ticks {
    int count = 0;
    double seconds = 0;
    long long pixels = 0, maxPixels = 0, maxOver = 0;  // maxOver: beyond the bound, the worst tick
};

void header(const char* title) {
    std::printf("\n%-52s %12s  %-22s %-28s %s\n", title, "Measured", "Range", "Target", "");
}

void line(const std::string& figure, const std::string& value, const std::string& range, const std::string& target,
          const char* verdict) {
    std::printf("%-52s %12s  %-22s %-28s %s\n", figure.c_str(), value.c_str(), range.c_str(), target.c_str(), verdict);
}

std::string fixed(double v, int digits, const char* unit) {
    char b[64];
    std::snprintf(b, sizeof b, "%.*f %s", digits, v, unit);
    return b;
}

std::string span(double low, double high, int digits, const char* unit) {
    char b[64];
    std::snprintf(b, sizeof b, "%.*f to %.*f %s", digits, low, digits, high, unit);
    return b;
}

// The mean tick at ten ticks a second, as a share of one core: what the program cannot go below.
double measureTicks(int cycles) {
    std::ostringstream quiet;
    app::ProgramServices host({{param::Resolution, std::int32_t{1280}}, {param::CurrentMachine, std::int32_t{3}}},
                          FileTree(SORVANEL_SAMPLE_TREE), "en", quiet, quiet);
    qt::QtPlatform platform(host, "Sorvanel", 20261222u);
    Module module(platform);
    qt::PanelWidget panel(module, host, nullptr, qt::PanelOptions{false});
    panel.show();
    QApplication::processEvents();
    PaintCounter counter;
    panel.installEventFilter(&counter);

    const ElementId cloth{ElementName::Lappen};
    Ticks plain, reset;
    for (int i = 0; i < cycles * 38 + 1; ++i) {
        const QRect before = panel.elementRect(cloth);
        const bool wasShown = panel.elementShown(cloth);
        counter.pixels = 0;
        const auto start = std::chrono::steady_clock::now();
        panel.tick(ElementName::TimerLappen);
        QApplication::sendPostedEvents();  // the repaint the tick asked for, done before the clock stops
        QApplication::processEvents();
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const bool isReset = panel.panel().WipeAngle == 180;
        if (i == 0) continue;  // the first tick places everything for the first time

        // At most the cloth's old and new places and one bubble.
        long long bound = (wasShown ? area(before) : 0) + area(panel.elementRect(cloth));
        long long bubble = 0;
        for (int b = 0; b < 6; ++b) bubble = std::max(bubble, area(panel.elementRect({ElementName::SauberBlasen, b})));
        bound += bubble;
        Ticks& t = isReset ? reset : plain;
        ++t.count;
        t.seconds += took;
        t.pixels += counter.pixels;
        t.maxPixels = std::max(t.maxPixels, counter.pixels);
        if (!isReset) t.maxOver = std::max(t.maxOver, counter.pixels - bound);
    }
    const long long panelPixels = area(panel.rect());
    const double floorShare = (plain.seconds + reset.seconds) / (plain.count + reset.count) * 10 * 100;
    header("In this process (Qt offscreen, 1280 x 1024)");
    line("plain tick: step and repaint", fixed(plain.seconds / plain.count * 1e6, 1, "us"), "", "", "");
    line("reset tick: step and repaint", fixed(reset.seconds / reset.count * 1e6, 1, "us"), "", "", "");
    line("plain tick: pixels repainted, mean", fixed(static_cast<double>(plain.pixels) / plain.count, 0, "px"), "", "",
         "");
    line("plain tick: pixels repainted, most", fixed(static_cast<double>(plain.maxPixels), 0, "px"), "",
         "cloth old + new + 1 bubble", plain.maxOver <= 0 ? "met" : "MISSED");
    line("reset tick: pixels repainted, most", fixed(static_cast<double>(reset.maxPixels), 0, "px"), "",
         "of " + std::to_string(panelPixels) + " px", "");
    line("ticks alone at 10 a second (the floor)", fixed(floorShare, 3, "%"), "", "", "");
    return floorShare;
}

#ifdef SORVANEL_BENCH_QUICK
// The same ticks on the Qt Quick item, each with the frame the software scene graph renders
// for it, in this process.
void measureQuickTicks(int cycles) {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import Sorvanel\nCleaningPanel {}", QUrl());
    QObject* object = component.beginCreate(engine.rootContext());
    auto* item = qobject_cast<quick::PanelItem*>(object);
    if (!item) {
        std::printf("\nThe Qt Quick item: skipped (%s)\n", qPrintable(component.errorString()));
        delete object;
        return;
    }
    QQuickWindow window;
    item->setRealTimers(false);
    component.setInitialProperties(object, {{"resolution", 1280}, {"seed", 20261222u}, {"tree", SORVANEL_SAMPLE_TREE}});
    item->setParentItem(window.contentItem());
    item->setParent(&window);
    component.completeCreate();
    window.resize(item->size().toSize());
    bool swapped = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
    const auto frame = [&] {
        // A frame that does not come within a second is not waited for any longer.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (!swapped && std::chrono::steady_clock::now() < until)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return std::exchange(swapped, false);
    };
    window.show();
    frame();

    Ticks plain, reset;
    int missing = 0;
    for (int i = 0; i < cycles * 38 + 1; ++i) {
        const auto start = std::chrono::steady_clock::now();
        item->tick(ElementName::TimerLappen);
        if (!frame()) ++missing;
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (i == 0) continue;
        Ticks& t = item->panel()->WipeAngle == 180 ? reset : plain;
        ++t.count;
        t.seconds += took;
        const long long pixels = area(item->lastRepaint());
        t.pixels += pixels;
        t.maxPixels = std::max(t.maxPixels, pixels);
    }
    header("In this process (Qt Quick, software, 1280 x 1024)");
    line("plain tick: step and render", fixed(plain.seconds / plain.count * 1e6, 1, "us"), "", "", "");
    line("reset tick: step and render", fixed(reset.seconds / reset.count * 1e6, 1, "us"), "", "", "");
    // One rectangle around all that changed, where the widget repaints the changes themselves.
    line("plain tick: pixels repainted, mean", fixed(static_cast<double>(plain.pixels) / plain.count, 0, "px"), "", "",
         "");
    line("plain tick: pixels repainted, most", fixed(static_cast<double>(plain.maxPixels), 0, "px"), "", "", "");
    line("reset tick: pixels repainted, most", fixed(static_cast<double>(reset.maxPixels), 0, "px"), "", "", "");
    line("ticks alone at 10 a second (the floor)",
         fixed((plain.seconds + reset.seconds) / (plain.count + reset.count) * 10 * 100, 3, "%"), "", "", "");
    if (missing) line("ticks that drew no frame", std::to_string(missing), "", "", "");
}
#endif

// --- The program as a client ---------------------------------------------------------------

// CPU time in clock ticks of a process and every process below it that still runs, with the
// children it has already reaped; 0 for a process that is not there.
long long treeTicks(pid_t root) {
    std::map<pid_t, std::vector<pid_t>> children;
    std::map<pid_t, long long> own;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        if (!std::getline(in, stat)) continue;
        // After the command's closing parenthesis: state (field 3), ppid (4) ... utime (14),
        // stime (15), cutime (16), cstime (17).
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(stat.substr(close + 2));
        std::vector<std::string> f(15);
        for (auto& field : f) fields >> field;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        children[static_cast<pid_t>(std::stol(f[1]))].push_back(pid);
        own[pid] = std::stoll(f[11]) + std::stoll(f[12]) + std::stoll(f[13]) + std::stoll(f[14]);
    }
    long long total = 0;
    std::vector<pid_t> todo{root};
    while (!todo.empty()) {
        const pid_t pid = todo.back();
        todo.pop_back();
        total += own[pid];
        for (pid_t child : children[pid]) todo.push_back(child);
    }
    return total;
}

struct Run {
    double programCpu = 0, serverCpu = 0, peakMb = 0;
    bool ok = false;
    std::string err;  // what the program wrote to its standard error
};

// Runs the program to its end with this environment; the server's CPU is read just before it
// starts and just after it ends.
Run runProgram(const char* program, const std::vector<std::string>& arguments, const QProcessEnvironment& environment,
               pid_t server) {
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env;
    for (const QString& v : environment.toStringList()) env.push_back(v.toStdString());
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    for (auto& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    char errName[] = "/tmp/sorvanel-qt-bench-XXXXXX";
    const int errFd = mkstemp(errName);
    const pid_t parent = getpid();

    Run r;
    const long long serverBefore = server ? treeTicks(server) : 0;
    const pid_t child = fork();
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(errFd, 2);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (child > 0) wait4(child, &status, 0, &usage);
    const long long serverAfter = server ? treeTicks(server) : 0;

    r.ok = child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    r.programCpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    r.serverCpu = static_cast<double>(serverAfter - serverBefore) / static_cast<double>(sysconf(_SC_CLK_TCK));
    r.peakMb = static_cast<double>(usage.ru_maxrss) / 1024;
    if (errFd >= 0) {
        std::ifstream in(errName);
        r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ::close(errFd);
        ::unlink(errName);
    }
    return r;
}

#ifndef SORVANEL_QUICK
#define SORVANEL_QUICK nullptr  // built without Qt Quick
#endif

enum class Mode { Offscreen, X11, Wayland, WaylandNoop, QuickOffscreen, QuickX11 };

bool isQuick(Mode m) { return m == Mode::QuickOffscreen || m == Mode::QuickX11; }
bool onX11(Mode m) { return m == Mode::X11 || m == Mode::QuickX11; }

struct ModeInfo {
    Mode mode;
    const char* name;  // as on the command line
    const char* title;
    const char* server;  // the server's row, or nullptr
    double target;       // % of one core, program and server together
};

// On Wayland the 1280 panel goes full screen: in a window, Qt's client-side decorations would
// not fit a 1280 x 1024 output. Without a window manager, an X window has no frame and fits.
// weston's headless backend composites with pixman here; its default renderer draws nothing but
// reads every byte of each buffer the client attaches, which is weston's cost, not a compositor's.
const ModeInfo modes[] = {
    {Mode::Offscreen, "offscreen", "offscreen: sorvanel --offscreen, a window", nullptr, 0.3},
    {Mode::X11, "x11", "X: Xvfb 1280 x 1024, a window, no window manager", "Xvfb", 0.6},
    {Mode::Wayland, "wayland", "Wayland: weston headless 1280 x 1024 (pixman), --fullscreen", "weston", 0.6},
    {Mode::WaylandNoop, "wayland-noop", "Wayland: the same, weston's default (noop) renderer", "weston", 0.6},
    {Mode::QuickOffscreen, "quick-offscreen", "offscreen: sorvanel-quick --offscreen, software scene graph", nullptr, 0.3},
    {Mode::QuickX11, "quick-x11", "X: Xvfb 1280 x 1024, sorvanel-quick in a window, its default scene graph", "Xvfb", 0.6},
};

struct Pair {  // a short and a long run
    double program = 0, server = 0, peakMb = 0;
};

// One short and one long run, each on a server started for it alone so that both see a fresh one.
std::optional<Pair> measurePair(const ModeInfo& m, double shortSeconds, double longSeconds, std::string& why) {
    Run runs[2];
    const double lengths[2] = {shortSeconds, longSeconds};
    if (isQuick(m.mode) && SORVANEL_QUICK == nullptr) {
        why = "sorvanel-quick is not built (Debian package qt6-declarative-dev)";
        return std::nullopt;
    }
    for (int i = 0; i < 2; ++i) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", lengths[i]);
        std::vector<std::string> arguments{"--resolution", "1280", "--seconds", seconds};
        if (m.mode == Mode::Offscreen || m.mode == Mode::QuickOffscreen) {
            const std::string shot = (std::filesystem::temp_directory_path() /
                                      ("sorvanel-qt-bench-" + std::to_string(getpid()) + ".png"))
                                         .string();
            arguments.insert(arguments.begin(), "--offscreen");
            arguments.insert(arguments.end(), {"--screenshot", shot});
            runs[i] = runProgram(isQuick(m.mode) ? SORVANEL_QUICK : SORVANEL_PROGRAM, arguments,
                                 QProcessEnvironment::systemEnvironment(), 0);
            std::filesystem::remove(shot);
        } else {
            test::ServerSettings settings;
            settings.kind = onX11(m.mode) ? ServerKind::X11 : ServerKind::Wayland;
            settings.screen = QSize(1280, 1024);
            settings.pixman = m.mode == Mode::Wayland;
            DisplayServer server(settings);
            if (const QString failed = server.start(); !failed.isEmpty()) {
                why = "the server did not start: " + failed.toStdString();
                return std::nullopt;
            }
            if (settings.kind == ServerKind::Wayland) arguments.push_back("--fullscreen");
            runs[i] = runProgram(isQuick(m.mode) ? SORVANEL_QUICK : SORVANEL_PROGRAM, arguments, server.clientEnvironment(),
                                 static_cast<pid_t>(server.processId()));
        }
        if (!runs[i].ok) {
            why = "sorvanel failed: " + runs[i].err;
            return std::nullopt;
        }
        if (runs[i].err.find("does not fit") != std::string::npos) {
            why = "the panel does not fit: " + runs[i].err;
            return std::nullopt;
        }
    }
    const double span = longSeconds - shortSeconds;
    return Pair{(runs[1].programCpu - runs[0].programCpu) / span * 100, (runs[1].serverCpu - runs[0].serverCpu) / span * 100,
                std::max(runs[0].peakMb, runs[1].peakMb)};
}

struct Series {
    std::vector<double> values;
    double median() const {
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    double low() const { return *std::min_element(values.begin(), values.end()); }
    double high() const { return *std::max_element(values.begin(), values.end()); }
};

struct Result {
    Series program, server, sum, peakMb;
    std::string skipped;
};

void shareLine(const std::string& figure, const Series& s, const std::string& target, std::optional<double> limit) {
    line(figure, fixed(s.median(), 3, "%"), span(s.low(), s.high(), 3, "%"), target,
         !limit ? "" : s.median() < *limit ? "met" : "MISSED");
}

// --- The first frame ----------------------------------------------------------------------

// Each program on one Xvfb of 1280 x 1024 without a window manager, where the 1280 panel fits
// a window exactly, so that the screen fit needs the window's frame: the time from its start to
// its first frame as --verbose tells it, in a window and full screen by turns.
void measureFirstFrames(int repetitions) {
    header("First frame on Xvfb 1280 x 1024, no window manager (ms from the start)");
    if (const QString missing = DisplayServer::missing(ServerKind::X11); !missing.isEmpty()) {
        std::printf("  skipped: %s\n", qPrintable(missing));
        return;
    }
    DisplayServer server({ServerKind::X11, QSize(1280, 1024)});
    if (const QString failed = server.start(); !failed.isEmpty()) {
        std::printf("  skipped: the server did not start: %s\n", qPrintable(failed));
        return;
    }
    std::vector<std::pair<const char*, const char*>> programs{{"sorvanel", SORVANEL_PROGRAM}};
    if (SORVANEL_QUICK != nullptr) programs.emplace_back("sorvanel-quick", SORVANEL_QUICK);
    for (const auto& [name, program] : programs) {
        Series window, full;
        std::string why;
        for (int rep = 0; rep < repetitions && why.empty(); ++rep)
            for (Series* s : {&window, &full}) {
                std::vector<std::string> arguments{"--verbose", "--seconds", "0.5"};
                if (s == &full) arguments.push_back("--fullscreen");
                const Run r = runProgram(program, arguments, server.clientEnvironment(), 0);
                const auto at = r.err.find(": first frame ");
                if (!r.ok || at == std::string::npos) {
                    why = std::string(name) + " told no first frame: " + r.err;
                    break;
                }
                s->values.push_back(std::stod(r.err.substr(at + 14)));
            }
        if (!why.empty()) {
            std::printf("  skipped: %s\n", why.c_str());
            continue;
        }
        const double ratio = window.median() / full.median();
        line(std::string("  ") + name + ": a window", fixed(window.median(), 0, "ms"), span(window.low(), window.high(), 0, "ms"),
             "", "");
        line(std::string("  ") + name + ": full screen", fixed(full.median(), 0, "ms"), span(full.low(), full.high(), 0, "ms"),
             "", "");
        line(std::string("  ") + name + ": window / full screen", fixed(ratio, 2, "x"), "", "<= 1.5 x",
             ratio <= 1.5 ? "met" : "MISSED");
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = false, firstFrames = false;
    std::vector<const ModeInfo*> chosen;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto named = std::find_if(std::begin(modes), std::end(modes), [&](const ModeInfo& m) { return a == m.name; });
        if (a == "--quick") {
            quick = true;
        } else if (a == "first-frame") {
            firstFrames = true;
        } else if (named != std::end(modes)) {
            chosen.push_back(named);
        } else {
            std::fprintf(stderr, "usage: sorvanel-qt-bench [--quick] [offscreen] [x11] [wayland] [wayland-noop] "
                                 "[quick-offscreen] [quick-x11] [first-frame]\n");
            return 2;
        }
    }
    if (chosen.empty() && !firstFrames) {
        for (const ModeInfo& m : modes) chosen.push_back(&m);
        firstFrames = true;
    }
    const double shortSeconds = quick ? 2 : 5, longSeconds = quick ? 8 : 30;
    const int repetitions = quick ? 1 : 3;

    qputenv("QT_QPA_PLATFORM", "offscreen");
    // As sorvanel-quick does: a frame is drawn as soon as a tick asks for it.
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    measureTicks(20);
#ifdef SORVANEL_BENCH_QUICK
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    measureQuickTicks(20);
#endif

    // The modes take turns in each repetition, so that a slow spell of the machine falls on all of them.
    std::map<Mode, Result> results;
    for (const ModeInfo* m : chosen) {
        if (m->mode == Mode::Offscreen || m->mode == Mode::QuickOffscreen) continue;
        const QString missing = DisplayServer::missing(onX11(m->mode) ? ServerKind::X11 : ServerKind::Wayland);
        if (!missing.isEmpty()) results[m->mode].skipped = missing.toStdString();
    }
    for (int rep = 1; rep <= repetitions; ++rep) {
        for (const ModeInfo* m : chosen) {
            Result& r = results[m->mode];
            if (!r.skipped.empty()) continue;
            std::fprintf(stderr, "%s, repetition %d of %d: %g s and %g s\n", m->name, rep, repetitions, shortSeconds,
                         longSeconds);
            std::string why;
            const std::optional<Pair> p = measurePair(*m, shortSeconds, longSeconds, why);
            if (!p) {
                r.skipped = why;
                continue;
            }
            r.program.values.push_back(p->program);
            r.server.values.push_back(p->server);
            r.sum.values.push_back(p->program + p->server);
            r.peakMb.values.push_back(p->peakMb);
        }
    }

    char title[160];
    std::snprintf(title, sizeof title, "the program at 1280: CPU (%gs - %gs) / %gs, median of %d", longSeconds,
                  shortSeconds, longSeconds - shortSeconds, repetitions);
    if (!chosen.empty()) header(title);
    for (const ModeInfo* m : chosen) {
        const Result& r = results[m->mode];
        if (!r.skipped.empty()) {
            std::printf("%s\n  skipped: %s\n", m->title, r.skipped.c_str());
            continue;
        }
        std::printf("%s\n", m->title);
        const std::string target = "< " + fixed(m->target, 1, "% of one core");
        const std::string program = isQuick(m->mode) ? "sorvanel-quick" : "sorvanel";
        if (!m->server) {
            shareLine("  " + program, r.program, target, m->target);
        } else {
            shareLine("  " + program, r.program, "", std::nullopt);
            shareLine(std::string("  ") + m->server, r.server, "", std::nullopt);
            shareLine("  " + program + " + " + m->server, r.sum, target, m->target);
        }
        line("  " + program + ": peak resident memory", fixed(r.peakMb.high(), 1, "MB"),
             span(r.peakMb.low(), r.peakMb.high(), 1, "MB"), "< 80 MB", r.peakMb.high() < 80 ? "met" : "MISSED");
    }
    if (firstFrames) measureFirstFrames(quick ? 3 : 7);
    return 0;
}
