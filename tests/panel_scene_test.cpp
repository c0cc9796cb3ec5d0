// The layer every screen draws from: what a change damages, where the host's controls go,
// the strokes in pixels, and the timers by their one rule.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/panel_scene.h"

using namespace sorvanel;

namespace {

// Writes the edges as left,top-right,bottom, the form in which the tests expect every rectangle.
std::string text(const PixelRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Writes down what the scene asks of its screen, one line a call.
struct Recorder : SceneScreen {
    std::vector<std::string> calls;
    void invalidate(const PixelRect& r) override { calls.push_back("invalidate " + text(r)); }
    void startTimer(ElementName t, std::int32_t interval) override {
        calls.push_back("start " + std::string(nameOf(t)) + " " + std::to_string(interval));
    }
    void stopTimer(ElementName t) override { calls.push_back("stop " + std::string(nameOf(t))); }
    void outsideChanged(const ElementModel& m, Member member, int index) override {
        // An index below zero means the member has none, so Header.Left stands bare while a footer
        // key's code shows its number, as in TasteCode(5).
        calls.push_back("changed " + displayName(m.id()) + "." + std::string(memberPath(member)) +
                        (index >= 0 ? "(" + std::to_string(index) + ")" : ""));
    }
    void outsidePlaced(const ElementModel& m, const PixelRect& r, bool visible) override {
        calls.push_back("placed " + displayName(m.id()) + " " + text(r) + (visible ? "" : " hidden"));
    }
    void resized(PixelSize s) override {
        calls.push_back("resized " + std::to_string(s.width) + "x" + std::to_string(s.height));
    }
    void backgroundChanged() override { calls.push_back("background"); }
    void stroked(const PixelStroke& s, bool persistent) override {
        // The rectangle only carries the two end points and is not put in order, so the second
        // point can lie left of or above the first.
        calls.push_back(std::string(persistent ? "stroke " : "stroke over ") + text({s.x1, s.y1, s.x2, s.y2}));
    }
    void refreshWanted() override { calls.push_back("refresh wanted"); }
    // Empties the list as it returns it, so each check sees only the calls made since the last
    // one.
    std::vector<std::string> take() { return std::exchange(calls, {}); }
};

// A scene on a recording screen, settled after its first refresh. The cloth is stored
// at 15795, 5475 twips, 3360 × 4650: 1053, 365 to 1277, 675 at 15 twips a pixel.
struct Scene {
    // The screen is declared before the scene, which is built with a reference to it.
    Recorder screen;
    PanelScene scene{screen, 15, 15};
    Scene() {
        // An empty procedure is enough to bring about the first refresh. Its calls are thrown away
        // so that tests start from a settled screen.
        scene.run([] {});
        screen.take();
    }
    Image& cloth() { return scene.elements().image({ElementName::Lappen}); }
    Timer& timer(ElementName name) { return scene.elements().timer({name}); }
    ElementModel& model(ElementName name) { return scene.elements().model({name}); }
    // Runs a change as an event procedure and tells what the screen was asked.
    std::vector<std::string> after(const std::function<void()>& change) {
        // Calls left from earlier steps are dropped, so the result belongs to this change alone.
        screen.take();
        scene.run(change);
        return screen.take();
    }
};

TEST(PanelScene, AChangeDamagesWhereTheElementWasAndWhereItIsNow) {
    using Calls = std::vector<std::string>;
    struct Case {
        // The first function prepares the scene and the second is the change under test; only the
        // second one's calls are compared.
        const char* what;
        std::function<void(Scene&)> before, change;
        Calls calls;
    };
    // Hiding goes through after, which takes the calls it causes. The case's own change then
    // starts from a cloth that is already hidden.
    const auto hide = [](Scene& s) { s.after([&] { s.cloth().setVisible(false); }); };
    const auto nothing = [](Scene&) {};
    const Case cases[] = {
        {"moved while shown: where it was and where it is", nothing,
         [](Scene& s) { s.cloth().setLeft(15802.5f); },  // 1053.5 px: rounds up
         {"invalidate 1053,365-1277,675", "invalidate 1054,365-1278,675"}},
        {"written twice in one procedure: the first place and the last",
         nothing,
         [](Scene& s) {
             // This place, 1054 pixels, appears in no call. The damage is worked out when the
             // procedure ends, from the place last shown and the final one, 15825 / 15 = 1055.
             s.cloth().setLeft(15810);
             s.cloth().setLeft(15825);
         },
         {"invalidate 1053,365-1277,675", "invalidate 1055,365-1279,675"}},
        {"the same place written again: once", nothing, [](Scene& s) { s.cloth().setLeft(15795); },
         {"invalidate 1053,365-1277,675"}},
        {"hidden: only where it was", nothing, [](Scene& s) { s.cloth().setVisible(false); },
         {"invalidate 1053,365-1277,675"}},
        {"a hidden cloth that moves damages nothing", hide, [](Scene& s) { s.cloth().setLeft(300); }, {}},
        {"shown again: only where it is now", hide, [](Scene& s) { s.cloth().setVisible(true); },
         {"invalidate 1053,365-1277,675"}},
        {"a caption changes where the countdown stands", nothing,
         [](Scene& s) { s.scene.elements().label({ElementName::Countdown}).setCaption("2"); },
         {"invalidate 496,265-784,810"}},
        {"the header bar is placed, not damaged", nothing,
         [](Scene& s) { s.model(ElementName::Header).assign(Member::Left, -1, Variant(150.0f)); },
         {"changed Header.Left", "placed Header 10,0-1290,104"}},
        {"a footer key is the bar's own business", nothing,
         [](Scene& s) { s.model(ElementName::Fußzeile).assign(Member::TasteCode, 5, Variant(std::int16_t{1305})); },
         {"changed Fußzeile.TasteCode(5)"}},
        {"a timer's write shows nothing", nothing, [](Scene& s) { s.timer(ElementName::Timer).setEnabled(true); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new scene, so a cloth moved or hidden in one does not shift the
        // rectangles of the next.
        Scene s;
        c.before(s);
        EXPECT_EQ(s.after([&] { c.change(s); }), c.calls);
    }
}

TEST(PanelScene, AChangeOutsideAnEventProcedureWantsOneRefresh) {
    Scene s;
    // Outside a procedure the first write asks the screen for a refresh, and the second adds no
    // request while that one is pending. Nothing is invalidated until refresh runs.
    s.cloth().setLeft(15810);
    s.cloth().setTop(5490);
    EXPECT_EQ(s.screen.take(), std::vector<std::string>{"refresh wanted"});
    s.scene.refresh();
    EXPECT_EQ(s.screen.take(), (std::vector<std::string>{"invalidate 1053,365-1277,675", "invalidate 1054,366-1278,676"}));
    // Inside an event procedure the procedure's own refresh is enough.
    EXPECT_EQ(s.after([&] { s.cloth().setLeft(15795); }),
              (std::vector<std::string>{"invalidate 1054,366-1278,676", "invalidate 1053,366-1277,676"}));
    // Only the last refresh's two rectangles are held; those of the refresh before it are gone.
    EXPECT_EQ(s.scene.damage().size(), 2u);
}

TEST(PanelScene, StrokesComeInPixelsAndDamageWhatTheyCover) {
    Scene s;
    Surface& surface = s.scene.elements().surface();
    const auto calls = s.after([&] {
        surface.setAutoRedraw(true);
        // The y values become 2 and 1, so the line rises from 0,2 to 10,1. Its damage puts the
        // edges in order and reaches one pixel past the far ends, because the end pixels are drawn
        // too: 0,1 to 11,3.
        surface.line(0, 22.5f, 150, 22.4f, 0xFFFFFF);  // 1.5 px rounds up, 1.49 down
        surface.setAutoRedraw(false);
        // With AutoRedraw off the box is drawn over the surface and is not kept. Its corners come
        // to 2,2 and 1,4, and the damage again orders them and adds a pixel: 1,2 to 3,5.
        surface.box(30, 30, 15, 60, 0x808080);
    });
    EXPECT_EQ(calls, (std::vector<std::string>{"stroke 0,2-10,1", "invalidate 0,1-11,3", "stroke over 2,2-1,4",
                                                "invalidate 1,2-3,5"}));
    // Only the line drawn with AutoRedraw on is in the list; the box is not.
    ASSERT_EQ(s.scene.persistentStrokes().size(), 1u);
    EXPECT_EQ(s.scene.persistentStrokes()[0].bounds(), (PixelRect{0, 1, 11, 3}));
}

TEST(PanelScene, TheSurfacesSizeAndPictureDamageAllOfIt) {
    Scene s;
    Surface& surface = s.scene.elements().surface();
    // Each write that changes the size is announced at once with damage of its own, even inside
    // one procedure. The first call therefore shows the new width, 15360 / 15 = 1024, beside the
    // old height.
    EXPECT_EQ(s.after([&] {
        surface.setWidth(15360);
        surface.setHeight(11520);
        surface.setWidth(15360);  // the same size again: nothing to do
    }),
              (std::vector<std::string>{"resized 1024x1024", "invalidate 0,0-1024,1024", "resized 1024x768",
                                        "invalidate 0,0-1024,768"}));
    // Setting no picture also counts as a change of background, and it damages the surface at its
    // new size.
    EXPECT_EQ(s.after([&] { surface.setPicture(nullptr); }),
              (std::vector<std::string>{"background", "invalidate 0,0-1024,768"}));
}

TEST(TimerRule, ATimerRunsWhileEnabledWithAnIntervalAboveZeroAndKeepsItsPhase) {
    using C = TimerRule::Change;
    // One step hands the rule both values as they stand after a write, whichever of them was
    // written.
    struct Write {
        bool enabled;
        std::int32_t interval;
        C change;
    };
    struct Case {
        const char* what;
        std::vector<Write> writes;
    };
    // The rule answers with what to do about the running timer. A changed interval gives a single
    // Start, with no Stop before it, and a second write of 0 gives None because the timer has
    // already stopped.
    const Case cases[] = {
        {"enabled, 100", {{true, 100, C::Start}}},
        {"enabled, 1", {{true, 1, C::Start}}},
        {"enabled, 1000", {{true, 1000, C::Start}}},
        {"enabled, 0 never ticks", {{true, 0, C::None}}},
        {"enabled, -10 never ticks", {{true, -10, C::None}}},
        {"disabled", {{false, 100, C::None}}},
        {"enabled again while running keeps its phase", {{true, 100, C::Start}, {true, 100, C::None}}},
        {"a new interval while running starts it anew", {{true, 100, C::Start}, {true, 300, C::Start}}},
        {"an interval of 0 while running stops it", {{true, 100, C::Start}, {true, 0, C::Stop}, {true, 0, C::None}}},
        {"disabled and enabled: anew", {{true, 100, C::Start}, {false, 100, C::Stop}, {true, 100, C::Start}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rule remembers whether the timer runs and at what interval, so each case needs a new
        // one and its writes must be followed in order.
        TimerRule rule;
        for (const Write& w : c.writes) EXPECT_EQ(rule.follow(w.enabled, w.interval), w.change);
    }
}

TEST(PanelScene, TheTimersFollowTheirElementsOnceTheyRun) {
    Scene s;
    // Start-up runs without them.
    s.timer(ElementName::Timer).setEnabled(true);
    EXPECT_EQ(s.screen.take(), std::vector<std::string>{});
    // Both timers start here because both elements are enabled by now, TimerLappen from its
    // initial state and Timer by the write above.
    s.scene.startTimers();
    EXPECT_EQ(s.screen.take(), (std::vector<std::string>{"start TimerLappen 100", "start Timer 1000"}));
    // Enabling a running timer again asks nothing of the screen, so only the stop below is
    // recorded. It comes at once, without a refresh.
    s.timer(ElementName::Timer).setEnabled(true);
    s.timer(ElementName::TimerLappen).setEnabled(false);
    EXPECT_EQ(s.screen.take(), std::vector<std::string>{"stop TimerLappen"});
    // Only Timer is still running, so TimerLappen is not stopped a second time.
    s.scene.stopTimers();
    EXPECT_EQ(s.screen.take(), std::vector<std::string>{"stop Timer"});
}

}  // namespace
