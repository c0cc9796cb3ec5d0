// A hundred controls in one host thread, each in a window of its own: every panel ticks at
// its 10 Hz, is painted about once a tick, and asks for nothing more of the host's queue than
// its ticks and paints, so that the queue runs empty between the ticks wherever the host's
// thread handles them in time. Prints the figures it measures.

#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "win32/tests/client/check.h"
#include "win32/tests/client/container.h"
#include "win32/tests/client/test_host.h"
#include "win32/tests/client/tests.h"

namespace wine_test {

namespace {

constexpr int Panels = 100;
constexpr DWORD Measured = 3000;  // ms
constexpr DWORD Slot = 100;       // ms, one tick of the animation timer
constexpr UINT_PTR AnimationTimer = 1;

struct Counts {
    int ticks = 0, paints = 0;
};

struct Figures {
    std::map<HWND, Counts> panels;
    int otherPaints = 0;
    int messages = 0;    // all the loop dispatched
    int idleSlots = 0;   // slots of Slot ms in which the queue ran empty
    DWORD idleTime = 0;  // ms spent waiting on an empty queue
};

// Runs the host's loop for ms: dispatches what comes, counts the panels' ticks and paints, and
// notes when the queue is empty, as a loop that does idle work then would. Unlike pumpMessages
// it ends in time whether or not the queue ever runs empty.
Figures run(const std::vector<Placed>& placed, DWORD ms) {
    Figures f;
    for (const Placed& p : placed) f.panels[p.panel];
    std::vector<bool> idleIn((ms + Slot - 1) / Slot, false);
    const ULONGLONG start = GetTickCount64(), end = start + ms;
    for (ULONGLONG now = start; now < end; now = GetTickCount64()) {
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            const auto panel = f.panels.find(msg.hwnd);
            if (panel != f.panels.end() && msg.message == WM_TIMER && msg.wParam == AnimationTimer) ++panel->second.ticks;
            if (msg.message == WM_PAINT) ++(panel != f.panels.end() ? panel->second.paints : f.otherPaints);
            ++f.messages;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            continue;
        }
        idleIn[static_cast<std::size_t>((now - start) / Slot)] = true;
        const ULONGLONG before = GetTickCount64();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
        f.idleTime += static_cast<DWORD>(GetTickCount64() - before);
    }
    f.idleSlots = static_cast<int>(std::count(idleIn.begin(), idleIn.end(), true));
    return f;
}

}  // namespace

int many(const std::wstring&) {
    standardHost();
    RegisteredHost host;
    if (!containerReady()) return summary();

    std::vector<Placed> placed;
    for (int i = 0; i < Panels; ++i) {
        Placed p = place(1024, 768);
        if (!p || !p.panel) break;
        placed.push_back(p);
    }
    check(placed.size() == Panels, std::to_string(placed.size()) + " controls are placed in one thread");
    // Start-up's repaints go first.
    run(placed, 500);

    const Figures f = run(placed, Measured);
    int fewest = Measured, paints = 0, ticks = 0;
    for (const auto& [window, counts] : f.panels) {
        fewest = std::min(fewest, counts.ticks);
        ticks += counts.ticks;
        paints += counts.paints;
    }
    const double seconds = Measured / 1000.0, panels = static_cast<double>(std::max<std::size_t>(placed.size(), 1));
    std::printf("    %zu panels over %.0f s: ticks per panel and second %.1f on average, %.1f the fewest;\n"
                "    WM_PAINT %d to the panels (%.1f per panel and second), %d to other windows;\n"
                "    %d messages in all; the queue ran empty in %d of %lu slots of %lu ms, and was empty %lu ms of %lu\n",
                placed.size(), seconds, ticks / panels / seconds, fewest / seconds, paints, paints / panels / seconds,
                f.otherPaints, f.messages, f.idleSlots, Measured / Slot, Slot, f.idleTime, Measured);
    std::fflush(stdout);
    // Behaviour, not speed: the rates above and whether the queue ran empty are figures, which
    // a loaded machine (and Wine's server round trips) move. Panels that kept the queue full for
    // good would post or paint more than their ticks ask for.
    check(fewest > 0, "every panel ticks");
    check(paints <= ticks * 2, "a panel is painted about once a tick, not more");
    check(f.messages <= ticks * 3, "the queue holds the panels' ticks and paints and little more");

    for (Placed& p : placed) {
        p.control->Release();
        p.container->Release();
        DestroyWindow(p.host);
    }
    run({}, 200);
    return summary();
}

}  // namespace wine_test
