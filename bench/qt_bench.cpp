// The Qt platform's cost at 1280 x 1024, beside what an integrator would write instead.
// In this process: one animation tick with its repaint for the widget panel and for the Qt
// Quick item, and the floor: a loop that wakes ten times a second and blits the rectangles a
// real tick changed from one 1280 x 1024 image into another. Then five programs by turns on
// each display: sorvanel and its peer, a widget that repaints everything each tick
// (bench/peers/widget_peer.cpp), sorvanel-quick and its peer, a QML screen run by Qt's qml tool
// (bench/peers/cleaning.qml), and Qt's own part of a tick, a widget that repaints 8 x 8 pixels
// (bench/peers/qt_tick.cpp); offscreen, as clients of an Xvfb and of a weston on its headless
// backend, a server started and stopped for each run. Each run is measured over a window after
// its start-up: the CPU of the program and of its server, the program's context switches and
// peak memory, and the time to its first frame. Then each program's start to its first frame on
// an Xvfb without a window manager, in a window and full screen.
//   sorvanel-qt-bench [--quick] [--instructions] [--repetitions N] [DISPLAY...] [PROGRAM...] [first-frame]
// Displays: offscreen x11 wayland wayland-noop; programs: sorvanel widget-peer sorvanel-quick
// qml-peer qt-tick. Naming some runs only those. Windows of 30 s after 3 s, three repetitions, medians;
// --quick: windows of 6 s after 2 s, one repetition. --instructions: each program's
// instructions under callgrind over 10 s after 8 s instead, beside its peer's.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/timerfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPaintEvent>
#include <QPainter>
#include <QProcessEnvironment>
#include <QTemporaryFile>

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

// Adds up the region of every paint event the panel gets, and keeps its rectangles.
class PaintCounter : public QObject {
public:
    long long pixels = 0;
    std::vector<QRect> rects;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            const QRegion& region = static_cast<QPaintEvent*>(e)->region();
            pixels += area(region);
            rects.insert(rects.end(), region.begin(), region.end());
        }
        return false;
    }
};

// The rectangles each tick of the panel repainted, in their order.
using TickDamage = std::vector<std::vector<QRect>>;

struct Ticks {
    int count = 0;
    double seconds = 0;
    long long pixels = 0, maxPixels = 0, maxOver = 0;  // maxOver: beyond the bound, the worst tick
};

// % of one core that ten ticks a second take, plain and reset ones together.
double tickShare(const Ticks& plain, const Ticks& reset) {
    return (plain.seconds + reset.seconds) / (plain.count + reset.count) * 10 * 100;
}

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

// The widget panel's ticks in this process; the rectangles each repainted.
TickDamage measureTicks(int cycles) {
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
    TickDamage damage;
    for (int i = 0; i < cycles * 38 + 1; ++i) {
        const QRect before = panel.elementRect(cloth);
        const bool wasShown = panel.elementShown(cloth);
        counter.pixels = 0;
        counter.rects.clear();
        const auto start = std::chrono::steady_clock::now();
        panel.tick(ElementName::TimerLappen);
        QApplication::sendPostedEvents();  // the repaint the tick asked for, done before the clock stops
        QApplication::processEvents();
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const bool isReset = panel.panel().WipeAngle == 180;
        if (i == 0) continue;  // the first tick places everything for the first time
        damage.push_back(counter.rects);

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
    header("In this process (Qt offscreen, 1280 x 1024)");
    line("plain tick: step and repaint", fixed(plain.seconds / plain.count * 1e6, 1, "us"), "", "", "");
    line("reset tick: step and repaint", fixed(reset.seconds / reset.count * 1e6, 1, "us"), "", "", "");
    line("plain tick: pixels repainted, mean", fixed(static_cast<double>(plain.pixels) / plain.count, 0, "px"), "", "",
         "");
    line("plain tick: pixels repainted, most", fixed(static_cast<double>(plain.maxPixels), 0, "px"), "",
         "cloth old + new + 1 bubble", plain.maxOver <= 0 ? "met" : "MISSED");
    line("reset tick: pixels repainted, most", fixed(static_cast<double>(reset.maxPixels), 0, "px"), "",
         "of " + std::to_string(panelPixels) + " px", "");
    line("ticks alone at 10 a second", fixed(tickShare(plain, reset), 3, "%"), "", "", "");
    return damage;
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
    line("ticks alone at 10 a second", fixed(tickShare(plain, reset), 3, "%"), "", "", "");
    if (missing) line("ticks that drew no frame", std::to_string(missing), "", "", "");
}
#endif

// --- The floor ------------------------------------------------------------------------------

struct Floor {
    double share = 0;   // % of one core: the loop's CPU over its run
    double blitUs = 0;  // a tick's blit as the loop meets it, mean
    double wakeUs = 0;  // the rest of a tick: the wakeup
};

// What the least program must do ten times a second: wake from a timer and copy the pixels a
// real tick changed, one drawImage a rectangle from a 1280 x 1024 RGB32 image into another.
// The loop's own CPU time over its run, so that the caches are as cold as the machine leaves
// them between two ticks.
Floor measureFloor(const TickDamage& ticks, double seconds) {
    QImage source(1280, 1024, QImage::Format_RGB32), target(1280, 1024, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(source.scanLine(y));
        for (int x = 0; x < source.width(); ++x) row[x] = qRgb(x & 0xff, y & 0xff, (x ^ y) & 0xff);
    }
    target.fill(Qt::black);
    QPainter painter(&target);
    const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    const itimerspec every{{0, 100'000'000}, {0, 100'000'000}};
    timerfd_settime(timer, 0, &every, nullptr);
    const auto threadCpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
    };
    const int count = std::max(1, static_cast<int>(seconds * 10));
    double blit = 0;
    const double cpuBefore = threadCpu();
    for (int i = 0; i < count; ++i) {
        pollfd wait{timer, POLLIN, 0};
        ::poll(&wait, 1, 1000);
        std::uint64_t expired = 0;
        if (::read(timer, &expired, sizeof expired) < 0) break;
        const auto start = std::chrono::steady_clock::now();
        for (const QRect& r : ticks[static_cast<std::size_t>(i) % ticks.size()]) painter.drawImage(r.topLeft(), source, r);
        blit += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double cpu = threadCpu() - cpuBefore;
    ::close(timer);
    return {cpu / (count / 10.0) * 100, blit / count * 1e6, (cpu - blit) / count * 1e6};
}

// --- The programs ---------------------------------------------------------------------------

// The process and every process below it that still runs.
std::vector<pid_t> processTree(pid_t root) {
    std::map<pid_t, std::vector<pid_t>> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        if (!std::getline(in, stat)) continue;
        // After the command's closing parenthesis: state (field 3), ppid (4).
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(stat.substr(close + 2));
        std::string state;
        long ppid = 0;
        fields >> state >> ppid;
        children[static_cast<pid_t>(ppid)].push_back(static_cast<pid_t>(std::stol(name)));
    }
    std::vector<pid_t> tree, todo{root};
    while (!todo.empty()) {
        const pid_t pid = todo.back();
        todo.pop_back();
        tree.push_back(pid);
        for (pid_t child : children[pid]) todo.push_back(child);
    }
    return tree;
}

// A look at a process tree: by thread, the CPU time it ran (in nanoseconds, from its schedstat,
// so not in steps of a clock tick) and its context switches, voluntary and not.
struct ThreadLook {
    long long cpuNs = 0, switches = 0;
};
using Look = std::map<std::pair<pid_t, long>, ThreadLook>;

Look look(pid_t root) {
    Look l;
    if (root <= 0) return l;
    for (pid_t pid : processTree(root)) {
        std::error_code ec;
        for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
            std::ifstream sched(task.path() / "schedstat");
            ThreadLook t;
            if (!(sched >> t.cpuNs)) continue;
            std::ifstream status(task.path() / "status");
            for (std::string row; std::getline(status, row);)
                if (row.starts_with("voluntary_ctxt_switches:") || row.starts_with("nonvoluntary_ctxt_switches:"))
                    t.switches += std::stoll(row.substr(row.find(':') + 1));
            l[{pid, std::stol(task.path().filename().string())}] = t;
        }
    }
    return l;
}

// What the threads did between two looks. A thread that ended between them is left out, with
// what it did after the first: Qt lets an idle thread of its pool go after 30 s.
struct Between {
    double cpuSeconds = 0, switches = 0;
    int ended = 0;
};

Between between(const Look& before, const Look& after) {
    Between b;
    for (const auto& [id, now] : after) {
        const auto then = before.find(id);
        const ThreadLook was = then == before.end() ? ThreadLook{} : then->second;
        b.cpuSeconds += static_cast<double>(now.cpuNs - was.cpuNs) / 1e9;
        b.switches += static_cast<double>(now.switches - was.switches);
    }
    for (const auto& [id, then] : before) b.ended += !after.count(id);
    return b;
}

// The process's peak resident memory (VmHWM) in MB.
double peakMb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string row; std::getline(status, row);)
        if (row.starts_with("VmHWM:")) return std::stod(row.substr(6)) / 1024;
    return 0;
}

struct Launch {
    std::string program;
    std::vector<std::string> arguments;
    QProcessEnvironment environment;
    std::string callgrindOut;  // runs under callgrind, counting instructions over the window only
};

// Tells the callgrind that runs the process to count or to stop, or to write what it counted.
void callgrindControl(pid_t pid, const char* option, const char* value = nullptr) {
    const pid_t child = fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        const std::string target = std::to_string(pid);
        if (value) execlp("callgrind_control", "callgrind_control", option, value, target.c_str(), nullptr);
        else execlp("callgrind_control", "callgrind_control", option, target.c_str(), nullptr);
        _exit(127);
    }
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
}

// The instructions a callgrind dump counted.
double dumpedInstructions(const std::string& file) {
    std::ifstream in(file);
    for (std::string row; std::getline(in, row);)
        if (row.starts_with("summary:") || row.starts_with("totals:")) return std::stod(row.substr(row.find(':') + 1));
    return 0;
}

struct Run {
    bool ok = false;
    std::string err;            // what the program wrote to its standard error
    double firstFrameMs = -1;   // from its start to the line that tells its first frame
    double program = 0, server = 0;  // % of one core over the window
    double switches = 0;             // per second over the window
    double peakMb = 0;
    int threadsEnded = 0;       // threads of the program or the server that ended in the window
    double instructions = 0;    // per second over the window, under callgrind
};

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the program to its end, its standard error read as it comes. With a window, the program
// and the server are looked at after warm seconds and again window seconds later.
Run execute(const Launch& launch, pid_t server, double warm, double window) {
    std::vector<std::string> args{launch.program};
    if (!launch.callgrindOut.empty())
        args = {"/usr/bin/valgrind", "--tool=callgrind", "--instr-atstart=no", "--callgrind-out-file=" + launch.callgrindOut,
                launch.program};
    args.insert(args.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<std::string> env;
    for (const QString& v : launch.environment.toStringList()) env.push_back(v.toStdString());
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    for (auto& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    Run r;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        r.err = "no pipe";
        return r;
    }
    const pid_t parent = getpid();
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(pipeFds[1], 2);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    ::close(pipeFds[1]);
    const int errFd = pipeFds[0];
    bool open = child > 0;
    std::string pending;
    // Reads what comes until the time or the end of the program's standard error.
    const auto pump = [&](double until) {
        while (open) {
            const double left = until - since(start);
            if (left <= 0) return;
            pollfd p{errFd, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left * 1000) + 1) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(errFd, buffer, sizeof buffer);
            if (n <= 0) {
                open = false;
                return;
            }
            pending.append(buffer, static_cast<std::size_t>(n));
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
                const std::string row = pending.substr(0, end);
                if (r.firstFrameMs < 0 && row.find("first frame") != std::string::npos) r.firstFrameMs = since(start) * 1000;
                if (r.err.size() < 16384) r.err += row + "\n";
            }
        }
    };
    if (window > 0 && !launch.callgrindOut.empty()) {
        pump(warm);
        callgrindControl(child, "-i", "on");
        pump(warm + window);
        callgrindControl(child, "-d");
        callgrindControl(child, "-i", "off");
        r.instructions = dumpedInstructions(launch.callgrindOut + ".1") / window;
        r.program = 1;  // ran; its CPU under callgrind says nothing
    } else if (window > 0) {
        pump(warm);
        const Look programBefore = look(child), serverBefore = look(server);
        pump(warm + window);
        const Look programAfter = look(child), serverAfter = look(server);
        r.peakMb = peakMb(child);
        const Between program = between(programBefore, programAfter), server = between(serverBefore, serverAfter);
        r.program = program.cpuSeconds / window * 100;
        r.server = server.cpuSeconds / window * 100;
        r.switches = program.switches / window;
        r.threadsEnded = program.ended + server.ended;
        if (programAfter.empty()) r.err += "the program ended before the window did\n";
    }
    // A program that does not end in time after its window is stopped.
    pump(warm + window + 20);
    if (!pending.empty()) r.err += pending;
    int status = -1;
    bool timedOut = false;
    if (child > 0) {
        // Its standard error closes a moment before it can be reaped.
        struct rusage usage {};
        while (wait4(child, &status, WNOHANG, &usage) == 0) {
            if (since(start) > warm + window + 20) {
                kill(child, SIGKILL);
                wait4(child, &status, 0, &usage);
                timedOut = true;
                r.err += "did not end in time\n";
                break;
            }
            ::usleep(10000);
        }
        // Its peak from the kernel, where it had gone before it could be looked at.
        if (r.peakMb == 0) r.peakMb = static_cast<double>(usage.ru_maxrss) / 1024;
    }
    ::close(errFd);
    r.ok = child > 0 && !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           (window <= 0 || r.program > 0);
    return r;
}

#ifndef SORVANEL_QUICK
#define SORVANEL_QUICK nullptr  // built without Qt Quick
#endif

enum class Where { Offscreen, X11, Wayland, WaylandNoop };
enum class Program { Sorvanel, WidgetPeer, Quick, QmlPeer, QtTick };

struct DisplayInfo {
    Where display;
    const char* name;  // as on the command line
    const char* title;
    const char* server;  // the server's name, or nullptr
};

// On Wayland every program goes full screen: in a window, Qt's client-side decorations would
// not fit a 1280 x 1024 output. Without a window manager, an X window has no frame and fits.
// weston's headless backend composites with pixman here; its default renderer draws nothing but
// reads every byte of each buffer the client attaches, which is weston's cost, not a compositor's.
const DisplayInfo displays[] = {
    {Where::Offscreen, "offscreen", "offscreen, a window (Qt's offscreen platform, one 1280 x 1024 screen)", nullptr},
    {Where::X11, "x11", "X: Xvfb 1280 x 1024, a window, no window manager", "Xvfb"},
    {Where::Wayland, "wayland", "Wayland: weston headless 1280 x 1024 (pixman), full screen", "weston"},
    {Where::WaylandNoop, "wayland-noop", "Wayland: the same, weston's default (noop) renderer", "weston"},
};

// The server a display's runs are the clients of; offscreen has none.
ServerKind serverOf(Where d) { return d == Where::X11 ? ServerKind::X11 : ServerKind::Wayland; }

// Why the display cannot be had here, or empty.
QString missingDisplay(Where d) { return d == Where::Offscreen ? QString() : DisplayServer::missing(serverOf(d)); }

struct ProgramInfo {
    Program program;
    const char* name;  // as on the command line and in the table
    Program peer;      // what it is compared with; itself for a peer
};

const ProgramInfo programs[] = {
    {Program::Sorvanel, "sorvanel", Program::WidgetPeer},
    {Program::WidgetPeer, "widget-peer", Program::WidgetPeer},
    {Program::Quick, "sorvanel-quick", Program::QmlPeer},
    {Program::QmlPeer, "qml-peer", Program::QmlPeer},
    // Qt's own part of a tick, beside what the widget peer spends.
    {Program::QtTick, "qt-tick", Program::WidgetPeer},
};

const ProgramInfo& infoOf(Program p) { return programs[static_cast<int>(p)]; }

QString qmlTool() { return QLibraryInfo::path(QLibraryInfo::BinariesPath) + "/qml"; }

// Why the program cannot run here, or empty.
std::string missingProgram(Program p) {
    if (p == Program::Quick && SORVANEL_QUICK == nullptr) return "sorvanel-quick is not built (Debian package qt6-declarative-dev)";
    if (p == Program::QmlPeer && !QFileInfo(qmlTool()).isExecutable())
        return "Qt's qml tool is not installed (Debian package qml-qt6)";
    return {};
}

// The environment a user has: none of Qt's variables but the display's, which the run sets.
QProcessEnvironment usersEnvironment(QProcessEnvironment e) {
    for (const QString& name : e.keys())
        if (name.startsWith("QT_") && name != "QT_QPA_PLATFORM") e.remove(name);
    return e;
}

// Qt's offscreen platform with one screen of 1280 x 1024, as sorvanel --offscreen has it.
QString offscreenPlatform() {
    static QTemporaryFile config(QDir::temp().filePath("sorvanel-qt-bench-screen-XXXXXX.json"));
    if (!config.isOpen() && config.open()) {
        config.write(R"({"screens": [{"name": "offscreen", "x": 0, "y": 0, "width": 1280, "height": 1024,)"
                     R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}], "windowFrameMargins": false})");
        config.flush();
    }
    return "offscreen:configfile=" + config.fileName();
}

Launch launchOf(Program p, Where d, double seconds, const QProcessEnvironment& environment, const std::string& shot) {
    char s[32];
    std::snprintf(s, sizeof s, "%g", seconds);
    Launch l;
    l.environment = usersEnvironment(environment);
    const bool fullscreen = d == Where::Wayland || d == Where::WaylandNoop;
    switch (p) {
    case Program::Sorvanel:
    case Program::Quick:
        l.program = p == Program::Sorvanel ? SORVANEL_PROGRAM : SORVANEL_QUICK;
        l.arguments = {"--verbose", "--resolution", "1280", "--seconds", s};
        if (d == Where::Offscreen) l.arguments.insert(l.arguments.end(), {"--offscreen", "--screenshot", shot});
        if (fullscreen) l.arguments.push_back("--fullscreen");
        break;
    case Program::QtTick:
    case Program::WidgetPeer:
        l.program = p == Program::QtTick ? SORVANEL_QT_TICK : SORVANEL_WIDGET_PEER;
        l.arguments = {"--seconds", s};
        if (fullscreen) l.arguments.push_back("--fullscreen");
        break;
    case Program::QmlPeer:
        l.program = qmlTool().toStdString();
        l.arguments = {SORVANEL_QML_PEER, "--", "--seconds", s};
        if (fullscreen) l.arguments.push_back("--fullscreen");
        break;
    }
    if (d == Where::Offscreen) {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) l.environment.remove(name);
        // The two programs set up their offscreen screen themselves (--offscreen).
        if (p != Program::Sorvanel && p != Program::Quick) l.environment.insert("QT_QPA_PLATFORM", offscreenPlatform());
    }
    return l;
}

struct Timing {
    double warm, window;
};

// One run of the program on the display, on a server started for it alone.
Run measure(Program p, Where d, Timing t, std::string& why, bool instructions = false) {
    const std::string work = (std::filesystem::temp_directory_path() / ("sorvanel-qt-bench-" + std::to_string(getpid()))).string();
    const std::string shot = work + ".bmp", counted = work + ".callgrind";
    // It ends on its own a little after the window: a program that ended before could not be looked at.
    const double seconds = t.warm + t.window + 2;
    const auto launch = [&](const QProcessEnvironment& environment) {
        Launch l = launchOf(p, d, seconds, environment, shot);
        if (instructions) l.callgrindOut = counted;
        return l;
    };
    Run r;
    if (d == Where::Offscreen) {
        r = execute(launch(QProcessEnvironment::systemEnvironment()), 0, t.warm, t.window);
        std::filesystem::remove(shot);
    } else {
        test::ServerSettings settings;
        settings.kind = serverOf(d);
        settings.screen = QSize(1280, 1024);
        settings.pixman = d == Where::Wayland;
        DisplayServer server(settings);
        if (const QString failed = server.start(); !failed.isEmpty()) {
            why = "the server did not start: " + failed.toStdString();
            return r;
        }
        r = execute(launch(server.clientEnvironment()), static_cast<pid_t>(server.processId()), t.warm, t.window);
    }
    for (const char* suffix : {"", ".1"}) std::filesystem::remove(counted + suffix);
    if (!r.ok) why = std::string(infoOf(p).name) + " failed: " + r.err;
    else if (r.err.find("does not fit") != std::string::npos) why = "the panel does not fit: " + r.err;
    return r;
}

struct Series {
    std::vector<double> values;
    bool empty() const { return values.empty(); }
    double median() const {
        if (values.empty()) return 0;
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    double low() const { return *std::min_element(values.begin(), values.end()); }
    double high() const { return *std::max_element(values.begin(), values.end()); }
};

struct Result {
    Series program, server, sum, switches, peakMb, firstFrame, toPeer, toFloor;
    std::vector<double> sums;  // by repetition, 0 for one that failed
    int threadsEnded = 0;
    std::string skipped;
};

std::string loadAverage() {
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) != 3) return "?";
    char b[64];
    std::snprintf(b, sizeof b, "%.2f %.2f %.2f", load[0], load[1], load[2]);
    return b;
}

std::string share(const Series& s) { return s.empty() ? "-" : fixed(s.median(), 3, "%"); }

std::string times(const Series& s) { return s.empty() ? "-" : fixed(s.median(), 2, "x"); }

void table(const DisplayInfo& d, const std::map<Program, Result>& results, const std::vector<Program>& chosen,
           int repetitions) {
    std::printf("\n%s\n", d.title);
    std::printf("  %-16s %11s %11s %11s %11s %9s %10s %8s %8s\n", "program", "CPU", "program", d.server ? d.server : "server",
                "switches/s", "peak", "1st frame", "x peer", "x floor");
    for (Program p : chosen) {
        const Result& r = results.at(p);
        if (!r.skipped.empty()) {
            std::printf("  %-16s skipped: %s\n", infoOf(p).name, r.skipped.c_str());
            continue;
        }
        const bool peer = infoOf(p).peer == p;
        std::printf("  %-16s %11s %11s %11s %11.1f %6.1f MB %7.0f ms %8s %8s%s\n", infoOf(p).name, share(r.sum).c_str(),
                    share(r.program).c_str(), d.server ? share(r.server).c_str() : "-", r.switches.median(),
                    r.peakMb.empty() ? 0 : r.peakMb.high(), r.firstFrame.median(), peer ? "" : times(r.toPeer).c_str(),
                    times(r.toFloor).c_str(), r.threadsEnded ? "  *" : "");
        if (repetitions > 1 && !r.sum.empty())
            std::printf("  %-16s %11s\n", "", span(r.sum.low(), r.sum.high(), 3, "%").c_str());
    }
}

// --- The first frame, in a window and full screen ------------------------------------------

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
                Launch l{program, {"--verbose", "--seconds", "0.5"}, usersEnvironment(server.clientEnvironment())};
                if (s == &full) l.arguments.push_back("--fullscreen");
                const Run r = execute(l, 0, 0, 0);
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

// Each program's instructions per second of a window under callgrind, beside its peer's: a
// ratio that the machine's load does not move. The servers' are not counted.
int countInstructions(const std::vector<const DisplayInfo*>& where, const std::vector<Program>& chosen) {
    const Timing timing{8, 10};
    header("Instructions (callgrind) over 10 s of animation after 8 s, the program alone");
    for (const DisplayInfo* d : where) {
        std::printf("%s\n  %-16s %14s %12s %8s\n", d->title, "program", "per second", "per tick", "x peer");
        const QString missing = missingDisplay(d->display);
        std::map<Program, double> counted;
        for (Program p : chosen) {
            std::string why = missing.isEmpty() ? missingProgram(p) : missing.toStdString();
            Run r;
            if (why.empty()) {
                std::fprintf(stderr, "  %s on %s under callgrind\n", infoOf(p).name, d->name);
                r = measure(p, d->display, timing, why, true);
            }
            if (!why.empty() || r.instructions <= 0) {
                std::printf("  %-16s skipped: %s\n", infoOf(p).name, why.empty() ? "callgrind counted nothing" : why.c_str());
                continue;
            }
            counted[p] = r.instructions;
        }
        for (Program p : chosen) {
            if (!counted.count(p)) continue;
            const Program peer = infoOf(p).peer;
            char ratio[32] = "";
            if (peer != p && counted.count(peer)) std::snprintf(ratio, sizeof ratio, "%.3f x", counted[p] / counted[peer]);
            std::printf("  %-16s %14.0f %12.0f %8s\n", infoOf(p).name, counted[p], counted[p] / 10, ratio);
        }
    }
    std::printf("\nload average at the end: %s\n", loadAverage().c_str());
    return 0;
}

void verdict(const std::string& figure, double value, double limit, const char* unit) {
    char v[64], t[64];
    std::snprintf(v, sizeof v, "%.2f %s", value, unit);
    std::snprintf(t, sizeof t, "<= %.2f %s", limit, unit);
    line("  " + figure, v, "", t, value <= limit ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = false, firstFrames = false, instructions = false;
    int repetitions = 0;
    std::vector<const DisplayInfo*> chosenDisplays;
    std::vector<Program> chosen;
    const auto usage = [] {
        std::fprintf(stderr, "usage: sorvanel-qt-bench [--quick] [--instructions] [--repetitions N] [offscreen] [x11] [wayland] [wayland-noop] "
                             "[sorvanel] [widget-peer] [sorvanel-quick] [qml-peer] [qt-tick] [first-frame]\n");
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto display = std::find_if(std::begin(displays), std::end(displays), [&](const DisplayInfo& d) { return a == d.name; });
        const auto program = std::find_if(std::begin(programs), std::end(programs), [&](const ProgramInfo& p) { return a == p.name; });
        if (a == "--quick") {
            quick = true;
        } else if (a == "--instructions") {
            instructions = true;
        } else if (a == "--repetitions" && i + 1 < argc) {
            repetitions = std::atoi(argv[++i]);
            if (repetitions < 1 || repetitions > 99) return usage();
        } else if (a == "first-frame") {
            firstFrames = true;
        } else if (display != std::end(displays)) {
            chosenDisplays.push_back(display);
        } else if (program != std::end(programs)) {
            chosen.push_back(program->program);
        } else {
            return usage();
        }
    }
    const bool everything = chosenDisplays.empty() && chosen.empty() && !firstFrames;
    if (chosenDisplays.empty() && (everything || !chosen.empty()))
        for (const DisplayInfo& d : displays)
            if (d.display != Where::WaylandNoop) chosenDisplays.push_back(&d);
    if (chosen.empty())
        for (const ProgramInfo& p : programs) chosen.push_back(p.program);
    if (everything) firstFrames = true;
    const Timing timing = quick ? Timing{2, 6} : Timing{3, 30};
    if (repetitions == 0) repetitions = quick ? 1 : 3;

    std::printf("load average at the start: %s\n", loadAverage().c_str());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // As sorvanel-quick does: a frame is drawn as soon as a tick asks for it.
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    if (instructions) return countInstructions(chosenDisplays, chosen);
    const TickDamage damage = measureTicks(20);
#ifdef SORVANEL_BENCH_QUICK
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    measureQuickTicks(20);
#endif

    // The displays and programs take turns in each repetition, so that a slow spell of the
    // machine falls on all of them; the floor is measured once a repetition.
    std::map<Where, std::map<Program, Result>> results;
    Series floors, floorBlit, floorWake;
    for (const DisplayInfo* d : chosenDisplays) {
        const QString missing = missingDisplay(d->display);
        for (Program p : chosen) {
            Result& r = results[d->display][p];
            r.skipped = missing.isEmpty() ? missingProgram(p) : missing.toStdString();
            r.sums.assign(static_cast<std::size_t>(repetitions), 0);
        }
    }
    for (int rep = 0; rep < repetitions && !chosenDisplays.empty(); ++rep) {
        std::fprintf(stderr, "repetition %d of %d: the floor, then windows of %g s after %g s\n", rep + 1, repetitions,
                     timing.window, timing.warm);
        const Floor f = measureFloor(damage, quick ? 3 : 10);
        floors.values.push_back(f.share);
        floorBlit.values.push_back(f.blitUs);
        floorWake.values.push_back(f.wakeUs);
        for (const DisplayInfo* d : chosenDisplays)
            for (Program p : chosen) {
                Result& r = results[d->display][p];
                if (!r.skipped.empty()) continue;
                std::fprintf(stderr, "  %s on %s\n", infoOf(p).name, d->name);
                std::string why;
                const Run run = measure(p, d->display, timing, why);
                if (!why.empty()) {
                    r.skipped = why;
                    continue;
                }
                r.program.values.push_back(run.program);
                r.server.values.push_back(run.server);
                r.sum.values.push_back(run.program + run.server);
                r.sums[static_cast<std::size_t>(rep)] = run.program + run.server;
                r.switches.values.push_back(run.switches);
                r.peakMb.values.push_back(run.peakMb);
                if (run.firstFrameMs >= 0) r.firstFrame.values.push_back(run.firstFrameMs);
                r.toFloor.values.push_back((run.program + run.server) / f.share);
                r.threadsEnded += run.threadsEnded;
            }
        // Each program against its peer in the same repetition.
        for (const DisplayInfo* d : chosenDisplays)
            for (Program p : chosen) {
                const Program peer = infoOf(p).peer;
                auto& byProgram = results[d->display];
                if (peer == p || !byProgram.count(peer)) continue;
                const double mine = byProgram[p].sums[static_cast<std::size_t>(rep)];
                const double theirs = byProgram[peer].sums[static_cast<std::size_t>(rep)];
                if (mine > 0 && theirs > 0) byProgram[p].toPeer.values.push_back(mine / theirs);
            }
    }

    if (!chosenDisplays.empty()) {
        char title[200];
        std::snprintf(title, sizeof title,
                      "The programs at 1280 x 1024: CPU over windows of %g s after %g s, median of %d", timing.window,
                      timing.warm, repetitions);
        header(title);
        std::printf("CPU: the program's and its server's, %% of one core; x peer: that over the peer's in the same "
                    "repetition;\nx floor: that over the floor's; switches: the program's, voluntary and not; peak: "
                    "VmHWM; 1st frame: ms from the start\n");
        std::printf("the floor: %.4f %% of one core (%.4f to %.4f %%), a tick's blit %.1f us and its wakeup %.1f us\n",
                    floors.median(), floors.low(), floors.high(), floorBlit.median(), floorWake.median());
        for (const DisplayInfo* d : chosenDisplays) table(*d, results[d->display], chosen, repetitions);
        std::printf("* threads of the program or its server ended in a window (Qt lets an idle thread of its pool go "
                    "after 30 s):\n  what they did after the window's start is not counted\n");

        header("Targets (medians)");
        for (const DisplayInfo* d : chosenDisplays) {
            auto& byProgram = results[d->display];
            for (Program p : {Program::Sorvanel, Program::Quick}) {
                if (!byProgram.count(p) || !byProgram[p].skipped.empty()) continue;
                const Result& r = byProgram[p];
                const std::string who = std::string(infoOf(p).name) + " on " + d->name;
                if (!r.toPeer.empty()) verdict(who + " / its peer", r.toPeer.median(), 0.25, "x");
                if (d->display == Where::Offscreen || d->display == Where::X11)
                    verdict(who + " / the floor", r.toFloor.median(), 5, "x");
                line("  " + who + ": peak memory", fixed(r.peakMb.high(), 1, "MB"), "", "< 80 MB",
                     r.peakMb.high() < 80 ? "met" : "MISSED");
            }
            // What no widget program gets under: no target of its own.
            if (byProgram.count(Program::QtTick) && !byProgram[Program::QtTick].toPeer.empty())
                line(std::string("  qt-tick on ") + d->name + " / widget-peer (Qt's own part)",
                     fixed(byProgram[Program::QtTick].toPeer.median(), 2, "x"), "", "", "");
            if (d->display == Where::X11 && byProgram.count(Program::Sorvanel) && byProgram.count(Program::Quick) &&
                byProgram[Program::Sorvanel].skipped.empty() && byProgram[Program::Quick].skipped.empty()) {
                Series ratio;
                for (std::size_t i = 0; i < byProgram[Program::Quick].sums.size(); ++i)
                    if (byProgram[Program::Quick].sums[i] > 0 && byProgram[Program::Sorvanel].sums[i] > 0)
                        ratio.values.push_back(byProgram[Program::Quick].sums[i] / byProgram[Program::Sorvanel].sums[i]);
                if (!ratio.empty()) verdict("sorvanel-quick / sorvanel on x11", ratio.median(), 1.5, "x");
            }
        }
    }
    if (firstFrames) measureFirstFrames(quick ? 3 : 7);
    std::printf("\nload average at the end: %s\n", loadAverage().c_str());
    return 0;
}
