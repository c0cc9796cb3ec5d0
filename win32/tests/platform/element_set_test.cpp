// The panel's container on Windows, without a container around the control: the
// element set every platform shares, the host's controls plugged into it, and the
// failures of an element or a host control that is not there.
#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "automation/failure.h"
#include "platform/container.h"
#include "win32/com/module_state.h"
#include "win32/com/text.h"
#include "win32/platform/panel_view.h"
#include "win32/tests/platform/check.h"

using namespace sorvanel;
using namespace sorvanel::win32;

using namespace platform_test;

namespace {

struct NoEvents : PanelEvents {
    void timerTick(ElementName timer) override {
        if (timer == ElementName::TimerLappen && tick) tick();
    }
    void panelResized() override {}
    void keyDown(std::int16_t&) override {}
    void keyUp(std::int16_t&) override {}
    std::function<void()> tick;
};

// The ticks of a timer told so, in the test's own time: each start ticks every interval from
// its time on, a tick due at the time of the next call coming before that call; over 1000 ms.
std::vector<std::int64_t> ticksOf(const std::vector<std::pair<std::int64_t, std::int32_t>>& calls) {
    std::vector<std::int64_t> ticks;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].second <= 0) continue;
        const std::int64_t until = std::min<std::int64_t>(i + 1 < calls.size() ? calls[i + 1].first : 1000, 1000);
        for (std::int64_t t = calls[i].first + calls[i].second; t <= until; t += calls[i].second) ticks.push_back(t);
    }
    return ticks;
}

std::string text(const std::vector<std::int64_t>& ticks) {
    std::string t;
    for (std::int64_t tick : ticks) t += (t.empty() ? "" : " ") + std::to_string(tick);
    return t;
}

void pumpFor(DWORD ms) {
    const ULONGLONG until = GetTickCount64() + ms;
    for (ULONGLONG now = GetTickCount64(); now < until; now = GetTickCount64()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(until - now), QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
}

// The animation timer by the rule of every platform: the same writes tick at the same times as
// on the headless clock (the rows are that clock's), and enabling a running timer again keeps
// its phase on the system's own timer too.
void timersFollowTheOneRule() {
    struct Write {
        std::int64_t at;
        const char* member;
        Variant value;
    };
    struct Row {
        const char* what;
        std::vector<Write> writes;
        std::vector<std::int64_t> ticks;
    };
    const Boolean on{true}, off{false};
    const Row rows[] = {
        {"interval 100", {}, {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}},
        {"enabled again at 250", {{250, "Enabled", on}}, {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}},
        {"the same interval written at 250", {{250, "Interval", std::int32_t{100}}},
         {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}},
        {"interval 300 at 250", {{250, "Interval", std::int32_t{300}}}, {100, 200, 550, 850}},
        {"stopped at 250, enabled at 450", {{250, "Enabled", off}, {450, "Enabled", on}},
         {100, 200, 550, 650, 750, 850, 950}},
        {"interval 0 at 250", {{250, "Interval", std::int32_t{0}}}, {100, 200}},
        {"interval -10 at 0", {{0, "Interval", std::int32_t{-10}}}, {}},
        {"disabled at 0, interval 1000 at 10, enabled at 20", {{0, "Enabled", off}, {10, "Interval", std::int32_t{1000}},
                                                              {20, "Enabled", on}}, {}},
    };
    for (const Row& row : rows) {
        NoEvents events;
        PanelView view(events);
        std::vector<std::pair<std::int64_t, std::int32_t>> calls;
        std::int64_t now = 0;
        view.told = [&](ElementName timer, std::int32_t interval) {
            if (timer == ElementName::TimerLappen) calls.emplace_back(now, interval);
        };
        view.startTimers();
        for (const Write& w : row.writes) {
            now = w.at;
            view.container().element({ElementName::TimerLappen}).put(w.member, w.value);
        }
        const std::vector<std::int64_t> got = ticksOf(calls);
        check(got == row.ticks, std::string("timer: ") + row.what + " ticks at " + text(row.ticks) + " (got " +
                                    text(got) + ")");
        view.told = nullptr;
        view.close();
    }

    // On the system's timer: a timer of 1000 ms enabled again after 500 ms still ticks at
    // 1000 ms, where a timer started anew would tick at 1500.
    NoEvents events;
    PanelView view(events);
    ULONGLONG started = 0, first = 0;
    events.tick = [&] {
        if (first == 0) first = GetTickCount64();
    };
    view.container().element({ElementName::TimerLappen}).put("Interval", std::int32_t{1000});
    view.startTimers();
    started = GetTickCount64();
    pumpFor(500);
    view.container().timer({ElementName::TimerLappen}).setEnabled(true);
    pumpFor(1250);
    const auto after = static_cast<long long>(first - started);
    check(first != 0 && after < 1250, "timer: enabled again after 500 ms, its first tick comes at about 1000 ms (got " +
                                          std::to_string(first ? after : -1) + " ms)");
    view.close();
}

}  // namespace

// element-set-test absent|present: whether the host's controls are registered (the host kit).
int wmain(int argc, wchar_t** argv) {
    const std::wstring hostControls = argc == 2 ? argv[1] : L"";
    if (hostControls != L"absent" && hostControls != L"present") {
        std::fprintf(stderr, "usage: sorvanel-win32-platform-test absent|present\n");
        return 2;
    }
    if (FAILED(OleInitialize(nullptr))) return 1;
    ModuleState::setInstance(GetModuleHandleW(nullptr));
    {
        NoEvents events;
        PanelView view(events);
        Container& c = view.container();

        const struct {
            ElementId id;
            std::int32_t number;
        } missing[] = {
            {{ElementName::SauberBlasen, 6}, err::ControlArrayElementMissing},
            {{ElementName::Lappen, 0}, err::ControlArrayElementMissing},
            {{ElementName::SauberBlasen}, err::ObjectNotSet},
        };
        for (const auto& m : missing) {
            const std::string name = displayName(m.id);
            check(outcomeOf([&] { c.image(m.id); }).number == m.number, name + " as an image fails with " +
                                                                           std::to_string(m.number));
            check(outcomeOf([&] { c.element(m.id); }).number == m.number, name + " by name fails with " +
                                                                             std::to_string(m.number));
        }
        check(outcomeOf([&] { c.image({ElementName::Lappen}).setLeft(100); }).number == 0, "the cloth is an image");
        check(outcomeOf([&] { c.label({ElementName::Lappen}); }).number == err::TypeMismatch,
              "the cloth as a label is a type mismatch");
        check(outcomeOf([&] { c.element({ElementName::Countdown}).put("Caption", std::string("2")); }).number == 0,
              "the countdown takes its caption by name");

        // The host's controls answer for their elements; one that is not registered fails
        // every use with the failure of its creation, under its ProgID.
        const struct {
            ElementName name;
            const wchar_t* progId;
        } outside[] = {
            {ElementName::Header, L"PlevoHeader.Header"},
            {ElementName::Fußzeile, L"PlevoFu\u00dfzeile.Fu\u00dfzeile"},
            {ElementName::Überschrift, L"ZEZLanguageLib.ZEZIndex"},
        };
        for (const auto& o : outside) {
            const std::string name(nameOf(o.name));
            const Outcome got = outcomeOf([&] { c.element({o.name}).get("Left"); });
            if (hostControls == L"present") {
                check(got.number == 0, name + ": its control is there and keeps its place");
            } else {
                check(got.number == err::CannotCreateObject && got.source == narrow(o.progId),
                      name + ": absent, fails with 429 from " + narrow(o.progId) + " (got " +
                          std::to_string(got.number) + " from " + got.source + ")");
            }
        }
        if (hostControls == L"present") {
            // Each edge comes down to its own pixel: 1204.8 and 1947.2 twips are 80.32 and 129.81
            // pixels, so the bar covers 80 to 130, 50 pixels, where its width alone would round to 49.
            Dispatch& header = c.element({ElementName::Header});
            header.put("Left", 1204.8f);
            header.put("Width", 742.4f);
            HWND window = FindWindowExW(view.window(), nullptr, L"SorvanelOutsideControl", L"PlevoHeader.Header");
            RECT r{};
            if (window) {
                GetWindowRect(window, &r);
                MapWindowPoints(nullptr, view.window(), reinterpret_cast<POINT*>(&r), 2);
            }
            check(window && r.left == 80 && r.right == 130,
                  "the header bar's window covers pixels 80 to 130 (got " + std::to_string(r.left) + " to " +
                      std::to_string(r.right) + ")");
        }
        view.close();
    }
    timersFollowTheOneRule();
    OleUninitialize();
    return summary();
}
