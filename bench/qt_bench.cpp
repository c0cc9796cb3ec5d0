// The Qt platform's share: one animation tick with its repaint on the offscreen platform at
// 1280 x 1024, with the pixels it repaints, and the sorvanel program's CPU time and peak
// memory while it animates.
//   sorvanel-qt-bench [seconds the program runs, default 60]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>

#include "default_host.h"
#include "hosts/file_tree.h"
#include "qt/panel_widget.h"
#include "qt/qt_platform.h"

using namespace sorvanel;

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

void line(const char* figure, const std::string& value, const std::string& target, const char* verdict) {
    std::printf("%-46s %16s  %-34s %s\n", figure, value.c_str(), target.c_str(), verdict);
}

std::string fixed(double v, int digits, const char* unit) {
    char b[64];
    std::snprintf(b, sizeof b, "%.*f %s", digits, v, unit);
    return b;
}

void measureTicks(int cycles) {
    std::ostringstream quiet;
    app::DefaultHost host({{param::Resolution, std::int32_t{1280}}, {param::CurrentMachine, std::int32_t{3}}},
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
    std::printf("\n%-46s %16s  %-34s %s\n", "Figure (Qt offscreen, 1280 x 1024)", "Measured", "Target", "");
    line("plain tick: step and repaint", fixed(plain.seconds / plain.count * 1e6, 1, "us"), "", "");
    line("reset tick: step and repaint", fixed(reset.seconds / reset.count * 1e6, 1, "us"), "", "");
    line("plain tick: pixels repainted, mean",
         fixed(static_cast<double>(plain.pixels) / plain.count, 0, "px"), "", "");
    line("plain tick: pixels repainted, most", fixed(static_cast<double>(plain.maxPixels), 0, "px"),
         "cloth old + new + one bubble", plain.maxOver <= 0 ? "met" : "MISSED");
    line("reset tick: pixels repainted, most", fixed(static_cast<double>(reset.maxPixels), 0, "px"),
         "of " + std::to_string(panelPixels) + " on the panel", "");
}

struct Run {
    double wall = 0, cpu = 0, peakMb = 0;
    bool ok = false;
};

// The program animating offscreen for that long, as the child of this one.
Run runProgram(double seconds) {
    const std::filesystem::path shot =
        std::filesystem::temp_directory_path() / ("sorvanel-bench-" + std::to_string(getpid()) + ".png");
    const std::string secondsText = std::to_string(seconds);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(SORVANEL_PROGRAM, SORVANEL_PROGRAM, "--offscreen", "--resolution", "1280", "--seconds", secondsText.c_str(),
              "--screenshot", shot.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    Run r;
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::filesystem::remove(shot);
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    r.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    r.peakMb = static_cast<double>(usage.ru_maxrss) / 1024;
    return r;
}

void measureProgram(double seconds) {
    // A short run as well, so that start-up and the animation itself can be told apart.
    const Run brief = runProgram(2), full = runProgram(seconds);
    if (!brief.ok || !full.ok) {
        std::printf("the sorvanel program failed\n");
        return;
    }
    const double share = full.cpu / full.wall * 100;
    const double steady = (full.cpu - brief.cpu) / (full.wall - brief.wall) * 100;
    line(("sorvanel: CPU share over " + fixed(full.wall, 0, "s")).c_str(), fixed(share, 2, "%"), "< 1 % of one core",
         share < 1 ? "met" : "MISSED");
    line("sorvanel: CPU share while animating", fixed(steady, 2, "%"), "(start-up taken out)", "");
    line("sorvanel: CPU time of start-up and 2 s", fixed(brief.cpu, 2, "s"), "", "");
    line("sorvanel: peak resident memory", fixed(full.peakMb, 1, "MB"), "< 80 MB", full.peakMb < 80 ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    measureTicks(20);
    measureProgram(seconds);
    return 0;
}
