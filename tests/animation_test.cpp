// The wipe animation: one step per tick of the 100 ms timer.
#include "fixture.h"

#include <cmath>
#include <set>

using namespace sorvanel;
using sorvanel::testing::PanelTest;

namespace {

class Animation : public PanelTest {
protected:
    // The bubbles that are visible, by index.
    std::set<int> visibleBubbles() {
        std::set<int> out;
        for (int i = 0; i < 6; ++i)
            if (element(ElementName::SauberBlasen, i).visible()) out.insert(i);
        return out;
    }
    ElementModel& cloth() { return element(ElementName::Lappen); }
};

TEST_F(Animation, TheFirstStepResetsTheCycle) {
    resolution(1280);
    process.setup.randoms = {0.0f, 0.0f};  // slot 1 on both axes
    process.create();
    process.wait(100);
    EXPECT_EQ(panel().WipeAngle, 180);
    EXPECT_EQ(panel().WipeRadius, 5000);
    EXPECT_EQ(panel().WipeCenterX, 5759);
    EXPECT_EQ(panel().WipeCenterY, 6376);
    EXPECT_EQ(visibleBubbles(), (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(element(ElementName::SauberBlasen, 0).left(), 5759 - 2495);
    EXPECT_EQ(element(ElementName::SauberBlasen, 4).top(), 6376 + 4630);
    EXPECT_TRUE(cloth().visible());
    // 3.1428 is not pi: the corner lies just short of 5000 twips left of the centre, about 6 above it.
    EXPECT_EQ(cloth().left(), static_cast<float>(std::cos(3.1428) * 5000 + 5759));
    EXPECT_EQ(cloth().top(), static_cast<float>(std::sin(3.1428) * 5000 + 6376));
    EXPECT_NEAR(cloth().top(), 6376 - 6.04, 0.01);
    // The reset hid the cloth before it placed it again.
    EXPECT_EQ(writes("Lappen.Visible"), (std::vector<Variant>{false, false, true}));
    EXPECT_TRUE(reports().empty());
}

TEST_F(Animation, OneCycleWipesEachBubbleOnItsTick) {
    resolution(1280);
    process.create();
    process.wait(100);  // tick 1: the reset
    const std::map<int, int> wipedOn = {{3, 0}, {7, 1}, {11, 2}, {14, 3}, {19, 4}, {30, 5}};
    std::set<int> expected = {0, 1, 2, 3, 4, 5};
    for (int tick = 2; tick <= 38; ++tick) {
        SCOPED_TRACE(tick);
        std::size_t before = process.log.size();
        process.wait(100);
        EXPECT_EQ(panel().WipeAngle, 180 + 10 * (tick - 1));
        EXPECT_EQ(panel().WipeRadius, 5000 - 100 * (tick - 1));
        if (auto it = wipedOn.find(tick); it != wipedOn.end()) expected.erase(it->second);
        EXPECT_EQ(visibleBubbles(), expected);
        // A plain step writes at most one bubble and the cloth's Left, Top and Visible.
        std::size_t puts = 0;
        for (std::size_t i = before; i < process.log.size(); ++i)
            if (process.log.effects()[i].kind == Effect::Kind::Put) ++puts;
        EXPECT_EQ(puts, wipedOn.count(tick) ? 4u : 3u);
    }
    EXPECT_EQ(panel().WipeAngle, 550);  // 550 itself does not reset
    process.wait(100);
    EXPECT_EQ(panel().WipeAngle, 180);
    EXPECT_EQ(panel().WipeRadius, 5000);
    EXPECT_EQ(visibleBubbles().size(), 6u);
}

TEST_F(Animation, RadiusStepsRoundTiesToEven) {
    struct Case {
        int resolution;
        int afterFirst;  // radius after the reset tick and the one after it
        int endOfCycle;
    };
    // At 800 x 600 the step is 62.5 twips: 63 off first, then 62, ending at 830 (not 831).
    const Case cases[] = {{1280, 4900, 1300}, {1024, 3920, 1040}, {800, 3062, 830}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        HeadlessProcess p;
        p.setup.parameters[param::Resolution] = c.resolution;
        p.create();
        p.wait(200);
        EXPECT_EQ(p.panel().WipeRadius, c.afterFirst);
        p.wait(3600);
        EXPECT_EQ(p.panel().WipeAngle, 550);
        EXPECT_EQ(p.panel().WipeRadius, c.endOfCycle);
    }
}

TEST_F(Animation, EveryCentreIsOneOfTheTenSlots) {
    // At 1024 x 768: X = k x 759 x 0.8 + 4000, Y = k x 41 x 0.75 + 4751.25, each to the nearest even.
    struct Case {
        float r;
        std::int16_t x, y;
    };
    const Case cases[] = {
        {0.0f, 4607, 4782},        // slot 1: 4607.2, 4782
        {0.0999999f, 4607, 4782},  // still slot 1
        {0.1f, 5214, 4813},        // slot 2: 5214.4, 4812.75
        {0.5f, 7643, 4936},        // slot 6: 7643.2, 4935.75
        {std::nextafter(1.0f, 0.0f), 10072, 5059},  // slot 10: 10072, 5058.75
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        HeadlessProcess p;
        p.setup.parameters[param::Resolution] = 1024;
        p.setup.randoms = {c.r, c.r};
        p.create();
        p.wait(100);
        EXPECT_EQ(p.panel().WipeCenterX, c.x);
        EXPECT_EQ(p.panel().WipeCenterY, c.y);
    }
    // Whatever the generator gives, the centre stays on the grid.
    HeadlessProcess p;
    p.create();
    for (int cycle = 0; cycle < 50; ++cycle) {
        p.wait(3800);
        int kx = (p.panel().WipeCenterX - 5000) / 759, ky = (p.panel().WipeCenterY - 6335) / 41;
        EXPECT_GE(kx, 1);
        EXPECT_LE(kx, 10);
        EXPECT_EQ(p.panel().WipeCenterX, 5000 + 759 * kx);
        EXPECT_GE(ky, 1);
        EXPECT_LE(ky, 10);
        EXPECT_EQ(p.panel().WipeCenterY, 6335 + 41 * ky);
    }
}

TEST_F(Animation, PositionsAreStoredAsSinglesWithoutRounding) {
    resolution(800);
    process.setup.randoms = {0.35f, 0.75f};
    process.create();
    process.wait(100);
    const float fx = 0.625f, fy = 0.5859375f;
    EXPECT_EQ(element(ElementName::SauberBlasen, 0).left(), static_cast<float>(panel().WipeCenterX - 2495.0 * fx));
    EXPECT_NE(element(ElementName::SauberBlasen, 0).left(), std::floor(element(ElementName::SauberBlasen, 0).left()));
    EXPECT_EQ(element(ElementName::SauberBlasen, 0).top(), static_cast<float>(panel().WipeCenterY - 2390.0 * fy));
    EXPECT_NE(cloth().left(), std::floor(cloth().left()));
    // The sizes stay what start-up made them.
    EXPECT_EQ(element(ElementName::SauberBlasen, 0).width(), 450.0f);
}

TEST_F(Animation, PauseAndResumeContinueFromTheStoredAngle) {
    process.create();
    process.wait(500);
    const std::int16_t angle = panel().WipeAngle, radius = panel().WipeRadius;
    process.press(11);
    EXPECT_FALSE(cloth().visible());
    process.wait(1500);
    EXPECT_EQ(panel().WipeAngle, angle);
    EXPECT_EQ(panel().WipeRadius, radius);
    process.release(11);
    EXPECT_TRUE(cloth().visible());
    process.wait(100);
    EXPECT_EQ(panel().WipeAngle, angle + 10);
    // A host's call during a pause runs one ordinary step and shows the cloth.
    process.press(11);
    process.callZeichneLappen();
    EXPECT_EQ(panel().WipeAngle, angle + 20);
    EXPECT_TRUE(cloth().visible());
}

TEST_F(Animation, EveryActionFailsOnItsOwn) {
    process.setup.randoms = {0, 0};
    process.create();
    fail(Verb::Reach, "SauberBlasen(2)", 3);  // its Left, Top and Visible
    fail(Verb::Put, "Lappen.Left");
    process.wait(100);
    EXPECT_EQ(reported(), std::vector<std::string>(4, "ZeichneLappen"));
    EXPECT_EQ(visibleBubbles(), (std::set<int>{0, 1, 3, 4, 5}));
    EXPECT_TRUE(cloth().visible());
    EXPECT_EQ(cloth().left(), 15795);  // kept from its stored place
    EXPECT_NE(cloth().top(), 5475);
}

TEST_F(Animation, AnAngleThatWouldOverflowLeavesTheAngleAsItWas) {
    process.create();
    panel().WipeAngle = 32767;
    process.callZeichneLappen();
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].number, err::Overflow);
    // The angle was kept, so the reset test still ran on it.
    EXPECT_EQ(panel().WipeAngle, 180);
}

TEST_F(Animation, TheTimerCallsThroughThePublicInterface) {
    struct Face : SorvanelInterface {
        int steps = 0;
        void Rahmen(Variant&, Variant&, Variant&, std::int16_t&) override {}
        void ZeichneLappen() override { ++steps; }
    } face;
    process.create();
    panel().setPublicInterface(&face);
    process.wait(300);
    EXPECT_EQ(face.steps, 3);
    EXPECT_EQ(panel().WipeAngle, 1000);
}

}  // namespace
