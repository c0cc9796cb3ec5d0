// Start-up, resize and teardown of the panel, with the resolution factors and
// host services they use.
#include "fixture.h"

#include "geometry/mglobal.h"
#include "platform/panel_scene.h"

using namespace sorvanel;
using sorvanel::testing::PanelTest;

namespace sorvanel {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in the namespace
// of PixelSize; in the unnamed namespace below, a failed comparison would not use it.
void PrintTo(const PixelSize& size, std::ostream* out) { *out << size.width << " x " << size.height; }
}  // namespace sorvanel

namespace {

using Startup = PanelTest;

// At 1024 the factors are 0.8 and 0.75. The design's 1280 x 1024 pixels at 15 twips each are 19200
// x 15360 twips, which gives 15360 x 11520.
TEST_F(Startup, SizesThePanelToTheScreenAndKeepsThatSizeOnEveryResize) {
    resolution(1024);
    process.create();
    // The comparison is exact, without a tolerance: 0.8f lies slightly above 0.8, but the float
    // product still rounds to 15360.
    EXPECT_EQ(surface().currentWidth(), 0.8f * 19200);
    EXPECT_EQ(surface().currentWidth(), 15360.0f);
    EXPECT_EQ(surface().currentHeight(), 11520.0f);

    // The size passed in is the one the host imposes; the resize handler has to put the panel's
    // own size back over it.
    process.resize(1000, 2000);
    EXPECT_EQ(surface().currentWidth(), 15360.0f);
    EXPECT_EQ(surface().currentHeight(), 11520.0f);
    EXPECT_TRUE(reports().empty());
}

// The reported value is rounded to a whole number first and held against the range of 800 to 1280
// afterwards. Whatever falls outside that range gets the design width, with no report.
TEST_F(Startup, ScreenMetricsFollowTheReportedResolution) {
    struct Case {
        Variant reported;
        std::int16_t resolution;
        const char* text;
        float factorX, factorY;
    };
    // The factors are width / 1280 and height / 1024, so 800 gives 0.625 and 600 / 1024 =
    // 0.5859375. Halves round to the even neighbour: 1023.5 and 1024.5 both become 1024. 799.5
    // becomes 800 and so still counts as a known width, where a range check before the rounding
    // would have sent it to 1280. An empty value counts as 0.
    const Case cases[] = {
        {800, 800, "800", 0.625f, 0.5859375f},
        {1024, 1024, "1024", 0.8f, 0.75f},
        {1280, 1280, "1280", 1, 1},
        {1600, 1280, "1280", 1, 1},
        {640, 1280, "1280", 1, 1},
        {0, 1280, "1280", 1, 1},
        {Variant(), 1280, "1280", 1, 1},
        {1023.5, 1024, "1024", 0.8f, 0.75f},
        {1024.5, 1024, "1024", 0.8f, 0.75f},
        {799.5, 800, "800", 0.625f, 0.5859375f},
        {"1024", 1024, "1024", 0.8f, 0.75f},
        // Between the known widths the screen is taken as 4:3.
        {900, 900, "900", 0.703125f, 675.0f / 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toText(c.reported));
        // A new process for each case, because the metrics live in the module and a failed read
        // would otherwise show the values of the case before.
        HeadlessProcess p;
        p.setup.parameters[param::Resolution] = c.reported;
        std::int16_t design = 1280;
        HoleAufloesung(p.module, design);
        const ScreenMetrics& s = p.module.screen;
        EXPECT_EQ(s.Resolution, c.resolution);
        EXPECT_EQ(s.ResolutionText, c.text);
        EXPECT_EQ(s.FactorX, c.factorX);
        EXPECT_EQ(s.FactorY, c.factorY);
        EXPECT_EQ(s.TwipsPerPixelX, 15);
        EXPECT_EQ(s.TwipsPerPixelY, 15);
        EXPECT_TRUE(p.platform.reports.empty());
    }
}

// The three values fail in the conversion to a 16-bit number: Null and "abc" have no numeric
// value, and 40000 exceeds 32767. The failure ends only the reading; the clamping and the factors
// after it still run on the value that was there.
TEST_F(Startup, AnUnreadableResolutionIsReportedAndKeepsThePreviousValue) {
    for (Variant bad : {Variant(Null{}), Variant("abc"), Variant(40000)}) {
        HeadlessProcess p;
        p.setup.parameters[param::Resolution] = bad;
        std::int16_t design = 1280;
        HoleAufloesung(p.module, design);
        ASSERT_EQ(p.platform.reports.size(), 1u);
        EXPECT_EQ(p.platform.reports[0].procedure, "HoleAufloesung");
        EXPECT_EQ(p.module.screen.Resolution, 1280);  // 0 from module load, clamped to the design
        EXPECT_EQ(p.module.screen.FactorX, 1.0f);

        // A later failure keeps what an earlier call computed.
        p.setup.parameters[param::Resolution] = 800;
        // This good read makes the next failure telling: 800 is within the range, so a kept value
        // can be told from a fall back to the design's 1280.
        HoleAufloesung(p.module, design);
        p.setup.parameters[param::Resolution] = bad;
        HoleAufloesung(p.module, design);
        EXPECT_EQ(p.module.screen.Resolution, 800);
        EXPECT_EQ(p.module.screen.FactorY, 0.5859375f);
    }
}

// The panel's size that a host program works out before any panel starts (to fit it to the
// screen) against what a process's first start-up sets, and the pixels a screen then draws.
TEST(PanelExtent, IsTheSizeTheFirstStartUpSetsAndTheScreensDraw) {
    struct Case {
        std::int32_t resolution;
        std::int16_t taken;
        PixelSize at15, at12x10;  // pixels at 15 twips per pixel, and at 12 across and 10 down
    };
    // Pixels come from the unrounded twips, not from pixels already rounded. For 1002 the height
    // is 751.5 pixels, or 11272.5 twips: at 15 twips that rounds up to 752, and at 10 it is
    // 1127.25, so 1127. Starting from the rounded 752 would give 1128. The width is 15030 twips,
    // at 12 each 1252.5, so 1253.
    const Case cases[] = {
        {800, 800, {800, 600}, {1000, 900}},
        {1024, 1024, {1024, 768}, {1280, 1152}},
        {1280, 1280, {1280, 1024}, {1600, 1536}},
        // Between the known widths, 4:3; half a pixel rounds up.
        {1000, 1000, {1000, 750}, {1250, 1125}},
        {801, 801, {801, 601}, {1001, 901}},
        {1001, 1001, {1001, 751}, {1251, 1126}},
        {1002, 1002, {1002, 752}, {1253, 1127}},
        {1100, 1100, {1100, 825}, {1375, 1238}},
        {1279, 1279, {1279, 959}, {1599, 1439}},
        // Outside 800 to 1280, the design's; beyond 16 bits too.
        {799, 1280, {1280, 1024}, {1600, 1536}},
        {640, 1280, {1280, 1024}, {1600, 1536}},
        {1281, 1280, {1280, 1024}, {1600, 1536}},
        {1366, 1280, {1280, 1024}, {1600, 1536}},
        {0, 1280, {1280, 1024}, {1600, 1536}},
        {-1, 1280, {1280, 1024}, {1600, 1536}},
        {40000, 1280, {1280, 1024}, {1600, 1536}},
        {-40000, 1280, {1280, 1024}, {1600, 1536}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        const PanelExtent e = panelExtent(c.resolution);
        EXPECT_EQ(e.resolution, c.taken);
        EXPECT_EQ(e.pixels(15, 15), c.at15);
        EXPECT_EQ(e.pixels(12, 10), c.at12x10);

        // The second half runs a real start-up with the same resolution, so the calculation made
        // in advance and the control's own cannot drift apart unnoticed.
        HeadlessProcess p;
        p.setup.parameters[param::Resolution] = c.resolution;
        p.create();
        EXPECT_EQ(p.module.screen.Resolution, e.resolution);
        EXPECT_EQ(p.module.screen.FactorX, e.factorX);
        EXPECT_EQ(p.module.screen.FactorY, e.factorY);
        // All writes of the size are collected, not just the last: comparing with a list of one
        // value also proves that start-up sets each dimension exactly once.
        std::vector<double> width, height;
        for (const Effect& put : p.log.of(Effect::Kind::Put)) {
            if (put.target == "panel.Width") width.push_back(toDouble(put.value));
            if (put.target == "panel.Height") height.push_back(toDouble(put.value));
        }
        EXPECT_EQ(width, std::vector<double>{e.width});
        EXPECT_EQ(height, std::vector<double>{e.height});

        // The screens' scene draws the twips the start-up set as the extent's pixels.
        SceneScreen screen;
        // The scene gets its own 12 and 10 twips per pixel, while the process above keeps its
        // default. The size in twips does not depend on the screen; the division into pixels
        // happens here.
        PanelScene scene(screen, 12, 10);
        scene.elements().surfaceModel().setWidth(p.container().surfaceModel().currentWidth());
        scene.elements().surfaceModel().setHeight(p.container().surfaceModel().currentHeight());
        EXPECT_EQ(scene.size(), c.at12x10);
    }
}

// The horizontal factor is stored before the vertical one is computed, so a failure between them
// leaves a new FactorX beside an old FactorY.
TEST_F(Startup, DesignWidthsWithoutAHeightFailTheirFactor) {
    resolution(1024);
    std::int16_t design = 1280;
    HoleAufloesung(process.module, design);
    // The reported 1024 lies above this design width, so the resolution is clamped to 1000 and
    // FactorX changes from 0.8 to 1. The missing height acts as a zero divisor.
    design = 1000;  // no height belongs to it
    HoleAufloesung(process.module, design);
    EXPECT_EQ(reported(), std::vector<std::string>{"HoleAufloesung"});
    EXPECT_EQ(reports()[0].number, err::DivisionByZero);
    EXPECT_EQ(process.module.screen.FactorY, 0.75f);  // kept
    EXPECT_EQ(process.module.screen.FactorX, 1.0f);   // 1000 / 1000
}

TEST_F(Startup, ArabicOperation) {
    struct Case {
        Variant value;
        bool arabic;
        bool reported;
    };
    // Numbers other than zero and the text "True" convert to true, and an empty value to false.
    // Null cannot be converted: it is reported and the flag stays false.
    const Case cases[] = {{true, true, false}, {3, true, false},       {"True", true, false},
                          {Variant(), false, false}, {0, false, false}, {Null{}, false, true}};
    for (const Case& c : cases) {
        HeadlessProcess p;
        p.setup.parameters[param::Arabic] = c.value;
        std::int16_t design = 1280;
        HoleAufloesung(p.module, design);
        EXPECT_EQ(p.module.screen.Arabic, c.arabic);
        EXPECT_EQ(p.platform.reports.size(), c.reported ? 1u : 0u);
    }
}

TEST_F(Startup, TheTwipsPerPixelComeFromTheScreen) {
    process.setup.twipsPerPixelX = 12;
    process.setup.twipsPerPixelY = 10;
    // The horizontal value is read first and is stored before this fault strikes, so the 10 set
    // above never reaches the module.
    fail(Verb::Get, "Screen.TwipsPerPixelY");
    std::int16_t design = 1280;
    HoleAufloesung(process.module, design);
    EXPECT_EQ(process.module.screen.TwipsPerPixelX, 12);
    EXPECT_EQ(process.module.screen.TwipsPerPixelY, 0);  // kept from module load
    EXPECT_EQ(reported(), std::vector<std::string>{"HoleAufloesung"});
}

TEST_F(Startup, NamesItselfAndAnnouncesTheName) {
    process.setup.exeName = "Sorvanel";
    process.create();
    EXPECT_EQ(panel().OcxName, "Sorvanel");
    EXPECT_EQ(process.setup.parameters[param::OcxName], Variant("Sorvanel"));
}

// The failure is handled inside HoleOCXNamen, so UserControl_Initialize sees an empty name instead
// of an error and still makes the announcement.
TEST_F(Startup, AnUnreadableExecutableNameAnnouncesEmptyText) {
    process.setup.exeName.reset();
    process.create();
    EXPECT_EQ(reported(), std::vector<std::string>{"HoleOCXNamen"});
    EXPECT_EQ(panel().OcxName, "");
    EXPECT_EQ(process.setup.parameters[param::OcxName], Variant(""));
}

TEST_F(Startup, ReadsTheMachineNumber) {
    struct Case {
        Variant value;
        std::uint8_t machine;
        bool reported;
    };
    // The number is a byte: 256 and -1 overflow and leave 0, as Null and "abc" do. Halves go to
    // the even neighbour, 2.5 to 2 and 3.5 to 4. An empty value is a valid 0 and is not reported,
    // so 0 alone does not tell a failure.
    const Case cases[] = {{3, 3, false},         {2.5, 2, false},       {3.5, 4, false},
                          {Variant(), 0, false}, {"7", 7, false},       {256, 0, true},
                          {-1, 0, true},         {Null{}, 0, true},     {"abc", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(typeName(c.value.type()));
        HeadlessProcess p;
        p.setup.parameters[param::CurrentMachine] = c.value;
        p.create();
        EXPECT_EQ(p.panel().MachineNumber, c.machine);
        std::vector<std::string> expected;
        if (c.reported) expected.push_back("UserControl_Initialize");
        std::vector<std::string> got;
        for (const Report& r : p.platform.reports) got.push_back(r.procedure);
        EXPECT_EQ(got, expected);
    }
}

TEST_F(Startup, RunsOnWithoutAParameterService) {
    // With -1 the fault does not wear off, so each later use of the service tries the creation
    // again and fails again.
    fail(Verb::Create, "ParameterService", -1);
    process.create();
    // The announcement, the machine number, the resolution, Arabic and the background each fail once.
    EXPECT_EQ(reported(), (std::vector<std::string>{"UserControl_Initialize", "UserControl_Initialize",
                                                    "HoleAufloesung", "HoleAufloesung", "UserControl_Initialize"}));
    for (const Report& r : reports()) EXPECT_EQ(r.number, err::CannotCreateObject);
    EXPECT_EQ(panel().MachineNumber, 0);
    // Without a resolution the design width applies: 1280 pixels at 15 twips.
    EXPECT_EQ(surface().currentWidth(), 19200.0f);
    // Step 20 took the picture branch: there is no frame and the picture was asked for.
    EXPECT_TRUE(process.log.of(Effect::Kind::Draw).empty());
    EXPECT_EQ(writes("panel.Picture").size(), 1u);
}

// The service is created at its first use, and a failed creation is not remembered. The
// announcement is lost, but reading the machine number creates the service anew, and the later
// reads share that instance: two creations in all.
TEST_F(Startup, AServiceWhoseCreationFailedIsTriedAgain) {
    fail(Verb::Create, "ParameterService", 1);
    parameter(param::CurrentMachine, 5);
    process.create();
    EXPECT_EQ(reported(), std::vector<std::string>{"UserControl_Initialize"});  // only the announcement
    EXPECT_EQ(panel().MachineNumber, 5);
    auto creates = process.log.of(Effect::Kind::Create, "ParameterService");
    ASSERT_EQ(creates.size(), 2u);
    EXPECT_EQ(creates[0].failed, err::CannotCreateObject);
    EXPECT_FALSE(creates[1].failed);
}

// Start-up computes the radius before it reads the resolution, so it uses whatever factors the
// module holds at that moment. The module outlives the panel, which makes the result depend on the
// panels created earlier.
TEST_F(Startup, ASecondPanelStartsItsRadiusFromTheFirstPanelsFactors) {
    resolution(800);
    process.create();
    EXPECT_EQ(panel().WipeRadius, 0);  // the first panel saw the factors of module load
    resolution(1024);
    process.create();
    EXPECT_EQ(panel().WipeRadius, 3125);  // 5000 x 0.625, left by the first panel
    EXPECT_EQ(process.module.screen.FactorX, 0.8f);  // and then computed afresh
    // One interval of the cloth's timer: its first step computes 5000 x 0.8 = 4000 from the
    // current factor.
    process.wait(100);
    EXPECT_EQ(panel().WipeRadius, 4000);  // the first step replaces it
}

TEST_F(Startup, HidesTheCountdownTheClothAndTheBubbles) {
    process.create();
    EXPECT_FALSE(element(ElementName::Countdown).visible());
    EXPECT_FALSE(element(ElementName::Lappen).visible());
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(element(ElementName::SauberBlasen, i).visible());
    EXPECT_EQ(element(ElementName::Fußzeile).keyCode(11), 10000);
    EXPECT_EQ(panel().CountdownValue, 3);
    // The value before the cloth's first step; the running TimerLappen replaces it, while Timer
    // stays off until the exit key is held.
    EXPECT_EQ(panel().WipeAngle, 1000);
    EXPECT_TRUE(element(ElementName::TimerLappen).enabled());
    EXPECT_FALSE(element(ElementName::Timer).enabled());
    EXPECT_TRUE(reports().empty());
}

TEST_F(Startup, EveryStepRunsWhateverFailedBefore) {
    fail(Verb::Put, "Countdown.Visible");
    fail(Verb::Put, "Fußzeile.TasteCode");
    fail(Verb::Put, "panel.Width");
    // The same element fails twice, once in each loop over the bubbles, which with the three
    // faults above makes the five reports expected below.
    fail(Verb::Reach, "SauberBlasen(2)", 2);  // placement and hiding
    process.create();
    EXPECT_EQ(reported(), std::vector<std::string>(5, "UserControl_Initialize"));
    EXPECT_EQ(panel().CountdownValue, 3);
    // The hiding loop goes on to the next bubble after one that fails.
    EXPECT_FALSE(element(ElementName::SauberBlasen, 3).visible());
    EXPECT_TRUE(element(ElementName::SauberBlasen, 2).visible());  // never reached
}

TEST_F(Startup, AResizeThatFailsItsWidthStillSetsTheHeight) {
    resolution(800);
    process.create();
    // Set after the creation, so that the fault meets the resize handler and not start-up's own
    // write of the width.
    fail(Verb::Put, "panel.Width");
    process.resize(1, 1);
    EXPECT_EQ(reported(), std::vector<std::string>{"UserControl_Resize"});
    // The width keeps the host's 1, as the handler's write failed; the height is 600 pixels at 15
    // twips.
    EXPECT_EQ(surface().currentWidth(), 1);
    EXPECT_EQ(surface().currentHeight(), 9000.0f);
}

TEST_F(Startup, TeardownWhileTheExitKeyIsHeldStopsBothTimers) {
    parameter(param::CurrentMachine, 3);
    process.create();
    process.press(11);
    process.terminate();
    EXPECT_EQ(writes("Timer.Enabled").back(), Variant(false));
    EXPECT_EQ(writes("TimerLappen.Enabled").back(), Variant(false));
    // Far longer than the three seconds of a hold. No time passed before the teardown, so a tick
    // in the log could only come from a timer that survived it.
    process.wait(10000);
    EXPECT_TRUE(process.log.of(Effect::Kind::Tick).empty());
    EXPECT_TRUE(process.platform.executed.empty());
}

// Each timer is stopped by a statement of its own: a failure at the first must not keep the
// second, or the clean-up after them, from running.
TEST_F(Startup, TeardownGoesOnAfterATimerFails) {
    process.create();
    fail(Verb::Put, "Timer.Enabled");
    fail(Verb::Put, "TimerLappen.Enabled");
    process.terminate();
    EXPECT_EQ(reported(), std::vector<std::string>(2, "UserControl_Terminate"));
    EXPECT_EQ(process.platform.closeCalls, 1);  // the messenger the two reports created
    // Teardown also resets the count that the two reports had raised, so it has to come after the
    // last of them.
    EXPECT_EQ(process.module.reporter.ReportCount, 0);
}

}  // namespace
