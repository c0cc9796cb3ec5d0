// Placement and font scaling of the elements for the host's resolution.
#include "fixture.h"

#include "geometry/mglobal.h"

using namespace sorvanel;
using sorvanel::testing::PanelTest;

namespace {

// One element with the place and size it must have after start-up. The values are doubles because
// fractions occur: 63.28125 pixels are 949.21875 twips, which a float still holds exactly.
struct Layout {
    ElementId id;
    double left, top, width, height;  // screen pixels at 15 twips per pixel, exactly
};

// Widths shrink by 1024/1280 = 0.8 and heights by 768/1024 = 0.75. The footer, 1620 twips high in
// the design, becomes 1215 twips, or 81 pixels.
const Layout At1024[] = {
    {{ElementName::Fußzeile}, 0, 687, 1024, 81},
    {{ElementName::Header}, 0, 0, 1024, 78},
    {{ElementName::Überschrift}, 0, 78, 1024, 34},
    {{ElementName::Countdown}, 396, 198, 230, 408},
    {{ElementName::Lappen}, 842, 273, 179, 232},
    {{ElementName::SauberBlasen, 0}, 133, 197, 39, 42},
    {{ElementName::SauberBlasen, 1}, 296, 240, 39, 42},
    {{ElementName::SauberBlasen, 2}, 471, 227, 39, 42},
    {{ElementName::SauberBlasen, 3}, 500, 385, 39, 42},
    {{ElementName::SauberBlasen, 4}, 438, 548, 39, 42},
    {{ElementName::SauberBlasen, 5}, 204, 453, 39, 42},
};

const Layout At800[] = {
    {{ElementName::Fußzeile}, 0, 536.71875, 800, 63.28125},
    {{ElementName::Header}, 0, 0, 800, 60.9375},
    {{ElementName::Überschrift}, 0, 60, 800, 26},
    {{ElementName::Countdown}, 310, 155, 180, 319},
    {{ElementName::Lappen}, 658, 213, 140, 181},
    {{ElementName::SauberBlasen, 0}, 104, 154, 30, 33},
    {{ElementName::SauberBlasen, 1}, 231, 187, 30, 33},
    {{ElementName::SauberBlasen, 2}, 368, 177, 30, 33},
    {{ElementName::SauberBlasen, 3}, 390, 301, 30, 33},
    {{ElementName::SauberBlasen, 4}, 342, 428, 30, 33},
    {{ElementName::SauberBlasen, 5}, 160, 354, 30, 33},
};

class Placement : public PanelTest {
protected:
    // The array reference fixes the length at 11, so a table with a row added or dropped no longer
    // compiles. Values are compared without tolerance.
    void expectLayout(const Layout (&table)[11]) {
        for (const Layout& l : table) {
            SCOPED_TRACE(displayName(l.id));
            const ElementModel& e = process.container().model(l.id);
            EXPECT_EQ(e.left(), static_cast<float>(l.left * 15));
            EXPECT_EQ(e.top(), static_cast<float>(l.top * 15));
            EXPECT_EQ(e.width(), static_cast<float>(l.width * 15));
            EXPECT_EQ(e.height(), static_cast<float>(l.height * 15));
        }
    }
};

TEST_F(Placement, LayoutAt1024x768) {
    resolution(1024);
    process.create();
    expectLayout(At1024);
    // Fonts follow the vertical factor: 300 * 0.75 = 225, where the horizontal 0.8 would give 240.
    EXPECT_EQ(element(ElementName::Countdown).fontSize(), 225);
    // The class number agrees with the label's size of 26.25 times the vertical factor, cut to a
    // whole number: 19.69 gives 19 here, and 15.38 gives 15 at 800.
    EXPECT_EQ(element(ElementName::Überschrift).fontClass(), "19LSU");
    EXPECT_EQ(element(ElementName::Überschrift).fontSize(), 26.25f);  // a language label's font is never set
    EXPECT_TRUE(reports().empty());
}

TEST_F(Placement, LayoutAt800x600) {
    resolution(800);
    process.create();
    expectLayout(At800);
    // The explicit values are set exactly, not snapped to pixels.
    EXPECT_EQ(element(ElementName::Fußzeile).height(), 1620 * 0.5859375f);
    // 300 * 0.5859375 = 175.78, cut to 175 and not rounded up to 176.
    EXPECT_EQ(element(ElementName::Countdown).fontSize(), 175);
    EXPECT_EQ(element(ElementName::Überschrift).fontClass(), "15LSU");
}

TEST_F(Placement, AtTheDesignResolutionOnlyTheFontsAreRewritten) {
    resolution(1280);
    process.create();
    for (const ElementSettings& s : ElementTable) {
        // Timers have no extents to compare.
        if (s.kind == ElementKind::Timer) continue;
        SCOPED_TRACE(displayName(s.id));
        const ElementModel& e = process.container().model(s.id);
        EXPECT_EQ(e.width(), s.width);
        EXPECT_EQ(e.height(), s.height);
        // For the bubbles and the cloth only the size is held to the table, not the position.
        if (s.id.name != ElementName::SauberBlasen && s.id.name != ElementName::Lappen) {
            EXPECT_EQ(e.left(), s.left);
            EXPECT_EQ(e.top(), s.top);
        }
    }
    EXPECT_EQ(element(ElementName::Countdown).fontSize(), 300);
    EXPECT_EQ(element(ElementName::Überschrift).fontClass(), "26LSU");
    // Exactly one write is expected, although the size was 300 before: the font is written even
    // when its value does not change.
    EXPECT_EQ(writes("Countdown.Font.Size"), std::vector<Variant>{std::int16_t{300}});
}

// Calls PosObjekt on one element of a started panel, as the start-up does.
class PosObjektCall : public PanelTest {
protected:
    // Start-up has already placed each element once, so place() works on scaled values. A test
    // that needs a known font size or alignment has to configure it first.
    void SetUp() override {
        resolution(1024);
        process.create();
    }
    // Passes zero for all four extents, which makes PosObjekt rescale the element's own values.
    // With the screen at 1024, the default designResolution of 1280 takes the scaling path, while
    // passing 1024 takes the unscaled one.
    void place(ElementModel& e, bool scaleFont, bool noMirror = false, std::int16_t minFont = 8,
               std::int16_t designResolution = 1280) {
        // A separate pointer, because PosObjekt empties the one it is given; the caller's element
        // stays usable.
        Dispatch* ref = &e;
        float h = 0, l = 0, t = 0, w = 0;
        std::int16_t design15 = 15;
        std::int16_t design15y = 15;
        PosObjekt(process.module, ref, h, l, t, w, scaleFont, minFont, designResolution, design15, design15y, noMirror);
        EXPECT_EQ(ref, nullptr);  // the caller's reference is emptied
    }
};

// Mirroring adds 3 to alignments 0 to 2, so 1 becomes 4. A value of 3 stays as it is, and so does
// any value when noMirror is set or the screen is not Arabic.
TEST_F(PosObjektCall, ArabicOperationMirrorsOnlyLanguageLabels) {
    struct Case {
        std::int16_t alignment;
        bool arabic, noMirror;
        std::int16_t expected;
    };
    const Case cases[] = {{0, true, false, 3}, {1, true, false, 4}, {2, true, false, 5}, {3, true, false, 3},
                          {1, true, true, 1},  {1, false, false, 1}};
    // The same label serves all cases, so alignment and Arabic are set anew each time; otherwise a
    // mirrored value would carry over into the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        ElementModel& label = element(ElementName::Überschrift);
        label.configure("Alignment", c.alignment);
        process.module.screen.Arabic = c.arabic;
        place(label, true, c.noMirror);
        EXPECT_EQ(label.alignment(), c.expected);
    }
    ElementModel& plain = element(ElementName::Countdown);
    plain.configure("Alignment", std::int16_t{1});
    place(plain, true);
    EXPECT_EQ(plain.alignment(), 1);
    EXPECT_TRUE(reports().empty());
}

TEST_F(PosObjektCall, ScaledFontsRespectTheMinimum) {
    ElementModel& label = element(ElementName::Countdown);
    process.module.screen.FactorY = 0.5859375f;
    label.configure("Font.Size", 10);
    place(label, true);
    EXPECT_EQ(label.fontSize(), 8);  // floor(5.86) = 5, raised to the minimum
    // At the design resolution the size is only rounded, and no minimum applies.
    label.configure("Font.Size", 6.5f);
    place(label, true, false, 8, 1024);
    // A tie goes to the even number, so 6.5 becomes 6 and not 7. It also stays below the minimum
    // of 8 that was passed.
    EXPECT_EQ(label.fontSize(), 6);
    label.configure("Font.Size", 9.75f);
    place(label, true, false, 8, 1024);
    EXPECT_EQ(label.fontSize(), 10);
}

// A condition that fails counts as true, so the label is treated as a language label although it
// is none.
TEST_F(PosObjektCall, AFailedClassNameReadTakesTheLanguageLabelBranch) {
    // Built from the table's settings and not taken from the panel, so its font still has the
    // unscaled 300. The plain-font branch would have made it 225.
    struct NoClassName : ElementModel {
        using ElementModel::ElementModel;
        std::string className() override { throw failure(err::MemberNotSupported); }
    } label(settingsOf({ElementName::Countdown}));
    place(label, true);
    // FontClass does not exist on a plain label: the branch was tried and failed.
    EXPECT_EQ(reported(), (std::vector<std::string>{"PosObjekt", "PosObjekt"}));
    EXPECT_EQ(label.fontSize(), 300);  // the plain-font branch did not run
}

// The failing read makes the alignment condition count as true, and the shift inside then reads
// Alignment again. The fault has no limit (-1), so both reads fail, yet the font class is still
// set.
TEST_F(PosObjektCall, ALanguageLabelWithoutAlignmentTriesTheShiftAndReportsBoth) {
    process.module.screen.Arabic = true;
    fail(Verb::Get, "Überschrift.Alignment", -1);
    place(element(ElementName::Überschrift), true);
    EXPECT_EQ(reported(), (std::vector<std::string>{"PosObjekt", "PosObjekt"}));
    EXPECT_EQ(element(ElementName::Überschrift).fontClass(), "19LSU");
}

// The fault is used up by the first read. The second one gets 300, and 300 * 0.75 = 225 is
// written, so there is one report and the right size.
TEST_F(PosObjektCall, AFailedFontReadLeavesSizeZeroAndTheScaledReadTriesAgain) {
    fail(Verb::Get, "Countdown.Font.Size", 1);
    ElementModel& label = element(ElementName::Countdown);
    label.configure("Font.Size", 300);
    place(label, true);
    EXPECT_EQ(reported(), std::vector<std::string>{"PosObjekt"});
    EXPECT_EQ(label.fontSize(), 225);
}

// Only the vertical correction divides by zero. The failed statements assign nothing, so Height
// and Top keep their values while Left and Width are rescaled as usual.
TEST_F(PosObjektCall, AZeroCorrectionFailsEachRescaleAndKeepsTheProperty) {
    process.module.screen.TwipsPerPixelY = 0;
    ElementModel& bubble = element(ElementName::SauberBlasen, 0);
    const float left = bubble.left(), top = bubble.top(), width = bubble.width(), height = bubble.height();
    place(bubble, false);
    EXPECT_EQ(reported(), (std::vector<std::string>{"PosObjekt", "PosObjekt"}));  // Height and Top
    EXPECT_EQ(reports()[0].number, err::DivisionByZero);
    EXPECT_EQ(bubble.height(), height);
    EXPECT_EQ(bubble.top(), top);
    EXPECT_NE(bubble.left(), left);
    EXPECT_NE(bubble.width(), width);
}

// One report for each of the four extents, whether it was passed as zero or, like the left one, as
// 100. None of the failures ends the procedure.
TEST_F(PosObjektCall, AnEmptyReferenceFailsEveryMemberAccess) {
    Dispatch* none = nullptr;
    float h = 0, l = 100, t = 0, w = 0;
    bool scale = false, noMirror = false;
    std::int16_t minFont = 8, design = 1280, tx = 15, ty = 15;
    PosObjekt(process.module, none, h, l, t, w, scale, minFont, design, tx, ty, noMirror);
    EXPECT_EQ(reported(), std::vector<std::string>(4, "PosObjekt"));
    EXPECT_EQ(reports()[0].number, err::ObjectNotSet);
}

TEST_F(Placement, AnElementThatCannotBeReachedIsReportedByTheStartUp) {
    resolution(1024);
    fail(Verb::Reach, "SauberBlasen(3)", 1);
    process.create();
    EXPECT_EQ(reported(), std::vector<std::string>{"UserControl_Initialize"});
    EXPECT_EQ(element(ElementName::SauberBlasen, 3).width(), 735);  // not placed
    // 735 * 0.8 = 588 twips, or 39.2 pixels, cut to 39 pixels = 585 twips.
    EXPECT_EQ(element(ElementName::SauberBlasen, 4).width(), 585);  // the loop went on
}

}  // namespace
