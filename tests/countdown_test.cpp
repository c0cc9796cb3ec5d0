// The exit key: hold key 11 for three seconds and the host executes the exit function.
#include "fixture.h"

using namespace sorvanel;
using sorvanel::testing::PanelTest;

namespace {

// Presses and releases key 11 on a panel process, lets milliseconds pass and checks the label, the
// two timers, the exit key's code and the calls that reach the host. A press pauses the wipe
// animation and starts the countdown, whose third one-second tick fires; a release stops the
// countdown and resumes the animation. Tests that need one process use start() first, while those
// that loop over cases create a fresh HeadlessProcess each round, so that no state carries over.
class Countdown : public PanelTest {
protected:
    // The machine number is stored before create(), so that the process starts with it; the
    // default 3 gives the exit function 1311.
    void start(int machine = 3) {
        parameter(param::CurrentMachine, machine);
        process.create();
        process.wait(100);  // the first animation step has run
    }
    ElementModel& label() { return element(ElementName::Countdown); }
    // Key 11 holds 10000 after the start, 0 after a tick that does not fire or a release, and the
    // function number once the countdown has fired.
    std::int16_t exitKeyCode() { return element(ElementName::Fußzeile).keyCode(11); }
};

TEST_F(Countdown, HoldingTheExitKeyCountsDownAndFiresEveryHundredTicks) {
    start(3);
    process.press(11);
    EXPECT_EQ(label().caption(), "3");
    EXPECT_TRUE(label().visible());
    EXPECT_FALSE(element(ElementName::Lappen).visible());
    EXPECT_FALSE(element(ElementName::TimerLappen).enabled());
    EXPECT_EQ(exitKeyCode(), 10000);  // unchanged by the press

    struct Second {
        int t;
        int value;
        const char* caption;
        int code;
        bool fires;
    };
    // The third tick shows "0" but leaves the value at 100, so the next firing comes a hundred
    // ticks later, at second 103, and not three.
    const Second timeline[] = {{1, 2, "2", 0, false},     {2, 1, "1", 0, false},   {3, 100, "0", 1311, true},
                               {4, 99, "99", 0, false},   {102, 1, "1", 0, false}, {103, 100, "0", 1311, true}};
    int now = 0;
    std::size_t calls = 0;
    for (const Second& s : timeline) {
        SCOPED_TRACE(s.t);
        // Waits only for the time since the previous row: from 4 to 102 that is 98000 ms.
        process.wait((s.t - now) * 1000);
        now = s.t;
        EXPECT_EQ(panel().CountdownValue, s.value);
        EXPECT_EQ(label().caption(), s.caption);
        EXPECT_EQ(exitKeyCode(), s.code);
        if (s.fires) ++calls;
        EXPECT_EQ(process.platform.executed.size(), calls);
    }
    EXPECT_EQ(process.platform.executed, (std::vector<std::int32_t>{1311, 1311}));
    EXPECT_TRUE(label().visible());  // firing neither hides the label nor stops the timer
    EXPECT_TRUE(element(ElementName::Timer).enabled());
    EXPECT_TRUE(reports().empty());
}

TEST_F(Countdown, AReleaseBeforeFiringReturnsToRest) {
    // 500 ms ends before the first tick; 2500 ms ends after the second, when the caption and the
    // key's code have already changed and must be put back.
    for (int heldFor : {500, 2500}) {
        SCOPED_TRACE(heldFor);
        HeadlessProcess p;
        p.create();
        p.wait(300);
        std::int16_t angle = p.panel().WipeAngle;
        p.press(11);
        p.wait(heldFor);
        p.release(11);
        ElementModel& l = p.container().model({ElementName::Countdown});
        EXPECT_FALSE(l.visible());
        EXPECT_EQ(l.caption(), "3");
        EXPECT_EQ(p.panel().CountdownValue, 3);
        EXPECT_EQ(p.container().model({ElementName::Fußzeile}).keyCode(11), 0);
        EXPECT_FALSE(p.container().model({ElementName::Timer}).enabled());
        EXPECT_TRUE(p.container().model({ElementName::Lappen}).visible());
        EXPECT_EQ(p.panel().WipeAngle, angle);  // paused where it stood
        p.wait(100);
        EXPECT_EQ(p.panel().WipeAngle, angle + 10);
        // Longer than a whole countdown, so a timer left running would have fired by now.
        p.wait(5000);
        EXPECT_TRUE(p.platform.executed.empty());
    }
}

TEST_F(Countdown, TheExitFunctionNumberFollowsTheMachine) {
    // The number is 1011 plus 100 for each machine: 255 gives 25500 + 1011 = 26511, which still
    // fits the key's 16-bit code.
    for (auto [machine, number] : {std::pair{0, 1011}, {1, 1111}, {255, 26511}}) {
        HeadlessProcess p;
        p.setup.parameters[param::CurrentMachine] = machine;
        p.create();
        p.press(11);
        p.wait(3000);
        EXPECT_EQ(p.platform.executed, std::vector<std::int32_t>{number});
        EXPECT_EQ(p.container().model({ElementName::Fußzeile}).keyCode(11), number);
    }
}

TEST_F(Countdown, PressingAgainAfterFiringStartsAtThreeAgain) {
    start();
    process.press(11);
    process.wait(3000);
    process.release(11);
    process.press(11);
    EXPECT_EQ(label().caption(), "3");
    // The value was 100 after the first firing; one millisecond short of three seconds nothing
    // more has fired, which pins the second firing to the third tick.
    process.wait(2999);
    EXPECT_EQ(process.platform.executed.size(), 1u);
    process.wait(1);
    EXPECT_EQ(process.platform.executed.size(), 2u);
}

TEST_F(Countdown, OtherKeysAreIgnored) {
    start();
    // No time passes between the two counts, so the animation adds no writes of its own and any
    // difference would come from the keys.
    std::size_t before = process.log.of(Effect::Kind::Put).size();
    for (std::int16_t key : {std::int16_t{0}, std::int16_t{1}, std::int16_t{10}, std::int16_t{12}, std::int16_t{-11}, std::int16_t{32767}}) {
        process.press(key);
        process.release(key);
    }
    EXPECT_EQ(process.log.of(Effect::Kind::Put).size(), before);
}

TEST_F(Countdown, AReleaseWithoutAPressRunsAllTheSame) {
    start();
    process.release(11);
    EXPECT_EQ(exitKeyCode(), 0);
    EXPECT_TRUE(element(ElementName::TimerLappen).enabled());
    EXPECT_TRUE(element(ElementName::Lappen).visible());
    process.show();
    EXPECT_EQ(exitKeyCode(), 10000);  // until the next show
}

TEST_F(Countdown, AFailingHostCallLeavesTheValueAtAHundred) {
    start();
    fail(Verb::Create, "HostService", -1);
    process.press(11);
    process.wait(3000);
    EXPECT_EQ(reported(), std::vector<std::string>{"Timer_Timer"});
    EXPECT_EQ(panel().CountdownValue, 100);
    EXPECT_EQ(exitKeyCode(), 1311);
}

TEST_F(Countdown, AFailingKeyWriteStillCallsTheHost) {
    start();
    process.press(11);
    process.wait(2000);
    // Set only after two ticks, whose own writes of 0 must succeed; the failure then meets the
    // third tick's write of 1311.
    fail(Verb::Put, "Fußzeile.TasteCode");
    process.wait(1000);
    EXPECT_EQ(reported(), std::vector<std::string>{"Timer_Timer"});
    EXPECT_EQ(process.platform.executed, std::vector<std::int32_t>{1311});
}

TEST_F(Countdown, EachActionOfPressAndReleaseStandsAlone) {
    start();
    fail(Verb::Put, "Timer.Enabled");
    process.press(11);
    EXPECT_EQ(reported(), std::vector<std::string>{"Fußzeile_TasteMouseDown"});
    EXPECT_FALSE(element(ElementName::TimerLappen).enabled());  // paused all the same
    fail(Verb::Put, "Fußzeile.TasteCode");
    process.release(11);
    EXPECT_EQ(reported(), (std::vector<std::string>{"Fußzeile_TasteMouseDown", "Fußzeile_TasteMouseUP"}));
    EXPECT_TRUE(element(ElementName::TimerLappen).enabled());  // resumed all the same
    EXPECT_TRUE(element(ElementName::Lappen).visible());
}

TEST_F(Countdown, KeyIndicesAreWrittenAsBytes) {
    start();
    process.press(11);
    process.wait(1000);
    auto codes = process.log.of(Effect::Kind::Put, "Fußzeile.TasteCode");
    // Without a recorded write there is no last entry to look at, so the test has to stop here.
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back().index, 11);
    EXPECT_EQ(codes.back().value, Variant(std::int16_t{0}));
}

}  // namespace
