// The headless process's clock: which timers run, and an interval written while one runs.
#include "fixture.h"
#include "timer_table.h"
#include "platform/panel_scene.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

using namespace sorvanel;

namespace {

TEST(HeadlessClock, OnlyTheRunningTimersOfLivePanelsAreScheduled) {
    struct Case {
        const char* what;
        std::function<void(HeadlessProcess&)> events;
        // Timers scheduled after the events, over all panels of the process together.
        std::size_t running;
    };
    const Case cases[] = {
        {"three panels", [](HeadlessProcess& p) { for (int i = 0; i < 3; ++i) p.create(); }, 3},
        {"three panels, two terminated",
         [](HeadlessProcess& p) {
             for (int i = 0; i < 3; ++i) p.create();
             p.terminate();
             // Another panel is selected so that the second terminate meets a live one: three
             // created less two leaves one timer.
             p.select(1);
             p.terminate();
         },
         1},
        // A tick used to look at every panel ever created.
        {"20 000 panels created and terminated, then one",
         [](HeadlessProcess& p) {
             // A terminated panel must leave nothing scheduled, or the count would come out near
             // 20 001 instead of 1.
             for (int i = 0; i < 20000; ++i) {
                 p.create();
                 p.terminate();
             }
             p.create();
         },
         1},
        {"key 11 held: the countdown instead of the animation",
         [](HeadlessProcess& p) {
             p.create();
             // One timer takes the place of the other, so the count stays 1; the count alone does
             // not tell which of them runs.
             p.press(11);
         },
         1},
        {"the animation stored as disabled",
         [](HeadlessProcess& p) {
             // Stored before create, because the panel takes its starting properties from there.
             p.configure({ElementName::TimerLappen}, "Enabled", false);
             p.create();
         },
         0},
        {"the animation stored with interval 0",
         [](HeadlessProcess& p) {
             p.configure({ElementName::TimerLappen}, "Interval", std::int32_t{0});
             p.create();
             // Time has to pass here, since a timer scheduled with interval 0 would be due again
             // at the same instant.
             p.wait(1000);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessProcess p;
        p.log.setRecording(false);
        c.events(p);
        EXPECT_EQ(p.runningTimers(), c.running);
    }
}

// The timer ticks at 100 and 200 before the write at 250. A new interval counts from the write, so
// 300 gives 250 + 300 = 550 and then 850, while 1150 lies past the end. Writing the same 100 is no
// restart: the next tick stays at 300 and does not move to 350.
TEST(HeadlessClock, AnIntervalWrittenWhileTheTimerRunsRestartsOrStopsIt) {
    struct Case {
        std::int32_t interval;  // written at 250 ms into a timer of 100 ms
        std::vector<std::int64_t> ticks;  // over 1000 ms
    };
    const Case cases[] = {
        {100, {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}},  // the same interval goes on
        {300, {100, 200, 550, 850}},
        {0, {100, 200}},
        {-10, {100, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        HeadlessProcess p;
        p.create();
        p.wait(250);
        p.container().model({ElementName::TimerLappen}).assign(Member::Interval, -1, c.interval);
        // Together with the 250 ms before the write this makes the 1000 ms that the expected ticks
        // cover.
        p.wait(750);
        std::vector<std::int64_t> ticks;
        for (const Effect& e : p.log.of(Effect::Kind::Tick, "TimerLappen")) ticks.push_back(e.time);
        EXPECT_EQ(ticks, c.ticks);
    }
}

TEST(HeadlessClock, ATerminatedPanelIsGoneButADumpOfItCanBeKept) {
    HeadlessProcess p;
    p.create();
    p.terminate();
    EXPECT_THROW(p.panel(), std::logic_error);
    EXPECT_THROW(p.dumpJson(), std::logic_error);
    p.create();
    // Passing true keeps only the dump: the container is gone just as after a plain terminate.
    p.terminate(true);
    EXPECT_THROW(p.container(), std::logic_error);
    // The text is matched exactly, so the order of the properties and the lack of spaces count.
    // Enabled is false although the timer ran, so the dump shows it stopped.
    EXPECT_NE(p.dumpJson().find("\"TimerLappen\":{\"Enabled\":false,\"Interval\":100}"), std::string::npos);
}

// A screen whose timers run in the test's own time, as a platform's timers are told by the scene.
struct ToldTimers : SceneScreen {
    // Set by the test before each write; it stamps the calls that the write brings about.
    std::int64_t now = 0;
    std::vector<sorvanel::testing::TimerCall> calls;
    void startTimer(ElementName timer, std::int32_t interval) override {
        // Calls for other timers are dropped, since the reference lists the ticks of TimerLappen
        // alone.
        if (timer == ElementName::TimerLappen) calls.push_back({now, interval});
    }
    void stopTimer(ElementName timer) override {
        // Interval 0 marks a stop: ticksOf draws no ticks from it, but its time still ends those
        // of the start before it.
        if (timer == ElementName::TimerLappen) calls.push_back({now, 0});
    }
};

// Stopped at 250 and enabled at 450, a timer of 100 must tick at 100, 200, 550 and so on up to 950
// on both sides. Several calls at time 0 do no harm, because a start followed by another call at
// the same time yields no tick.
TEST(HeadlessClock, TicksAsEveryScreensTimersAreToldTo) {
    for (const sorvanel::testing::TimerCase& c : sorvanel::testing::timerCases()) {
        SCOPED_TRACE(c.name);
        ToldTimers screen;
        PanelScene scene(screen, 15, 15);
        // The timers run before the first write, as in headlessTicks, where the panel is created
        // first; the writes at 0 therefore meet timers already started.
        scene.startTimers();
        for (const sorvanel::testing::TimerWrite& w : c.writes) {
            screen.now = w.at;
            scene.model({ElementName::TimerLappen}).assign(w.member, -1, w.value);
        }
        EXPECT_EQ(sorvanel::testing::ticksOf(screen.calls), sorvanel::testing::headlessTicks(c));
    }
}

}  // namespace
