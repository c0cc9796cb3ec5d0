// The background painted at start-up: the host's picture or the bevel frame.
#include "bitmap_bytes.h"
#include "fixture.h"

using namespace sorvanel;
using sorvanel::testing::PanelTest;
using sorvanel::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

// Start-up paints inside create, so a test sets parameters, files and faults first and then reads
// the log and the surface model.
class Background : public PanelTest {
protected:
    // Gives each resolution a valid picture, so a test of a failure has to remove or spoil one
    // itself.
    void SetUp() override {
        for (const char* r : {"800", "1024", "1280"})
            tree.write(std::string("Standard/service_") + r + ".bmp", sorvanel::testing::bitmapFile({}));
        process.setup.tree.emplace(folder);
    }

    // Read from the log and not from the surface model, which keeps only the strokes drawn while
    // persistent drawing is on.
    std::vector<Effect> strokes() { return process.log.of(Effect::Kind::Draw); }
    std::vector<std::string> messages() {
        std::vector<std::string> out;
        for (const Effect& e : process.log.of(Effect::Kind::MessageBox)) out.push_back(e.text);
        return out;
    }
    // Compares coordinates exactly, without a tolerance.
    void expectStroke(const Effect& e, const char* kind, float x1, float y1, float x2, float y2, Color color) {
        EXPECT_EQ(e.target, kind);
        EXPECT_EQ(e.x1, x1);
        EXPECT_EQ(e.y1, y1);
        EXPECT_EQ(e.x2, x2);
        EXPECT_EQ(e.y2, y2);
        EXPECT_EQ(e.color, color);
    }

    // Must stay declared before folder, which is bound to its path; members are built in the order
    // of declaration.
    TempFolder tree{"background"};
    const fs::path& folder = tree.path;
};

TEST_F(Background, ThePictureBranchLoadsTheHostsPictureAndDrawsNoFrame) {
    resolution(1024);
    parameter(param::BackgroundPicture, true);
    process.create();
    ASSERT_TRUE(surface().picture());
    EXPECT_EQ(surface().picture()->fileName(), (folder / "Standard" / "service_1024.bmp").string());
    auto resolves = process.log.of(Effect::Kind::Call, "HostService.ResolveFileName");
    ASSERT_EQ(resolves.size(), 1u);
    // The panel asks with a lower-case folder and a backslash, yet the picture found lies in
    // Standard on disk: the host's lookup bridges both differences.
    EXPECT_EQ(resolves[0].args[0], Variant("standard\\service_1024.bmp"));
    EXPECT_TRUE(strokes().empty());
    // Persistent drawing is on only while the background is painted.
    EXPECT_EQ(writes("panel.AutoRedraw"), (std::vector<Variant>{true, false}));
    EXPECT_TRUE(reports().empty());
}

TEST_F(Background, FalseNullAndEmptyDrawTheFrame) {
    for (Variant v : {Variant(false), Variant(Null{}), Variant(), Variant("")}) {
        SCOPED_TRACE(typeName(v.type()));
        // A new process for each value, because the background is chosen once, at start-up.
        HeadlessProcess p;
        p.setup.parameters[param::Resolution] = 1280;
        p.setup.parameters[param::BackgroundPicture] = v;
        p.create();
        auto s = p.log.of(Effect::Kind::Draw);
        ASSERT_EQ(s.size(), 6u);
        const Color W = panel_design::White, G = panel_design::Grey;
        // The bands are 15 twips wide: 2235 to 2250 at the top, 13680 to 13695 at the bottom. The
        // second line on the left ends 15 twips higher than the first, and the second on the right
        // starts 15 lower, which slants the corners of the bevel.
        expectStroke(s[0], "box", 0, 2235, 19200, 2250, W);
        expectStroke(s[1], "box", 0, 13680, 19200, 13695, G);
        expectStroke(s[2], "line", 0, 2235, 0, 13695, W);
        expectStroke(s[3], "line", 15, 2235, 15, 13680, W);
        expectStroke(s[4], "line", 19185, 2250, 19185, 13695, G);
        expectStroke(s[5], "line", 19170, 2265, 19170, 13695, G);
        for (const Effect& e : s) EXPECT_TRUE(e.persistent);
        EXPECT_FALSE(p.container().surfaceModel().picture());
        EXPECT_EQ(p.container().surfaceModel().persistentStrokes().size(), 6u);
        EXPECT_TRUE(p.platform.reports.empty());
    }
}

TEST_F(Background, TheFrameStartsAtAFractionalTopAtTheSmallerResolutions) {
    for (auto [res, fy] : {std::pair{1024, 0.75f}, {800, 0.5859375f}}) {
        HeadlessProcess p;
        p.setup.parameters[param::Resolution] = res;
        p.create();
        auto s = p.log.of(Effect::Kind::Draw);
        ASSERT_EQ(s.size(), 6u);
        // The top keeps its fraction: 2235 x 0.75 = 1676.25.
        EXPECT_EQ(s[0].y1, 2235 * fy);
        EXPECT_NE(s[0].y1, std::floor(s[0].y1));
        // The bottom is rounded: 13695 x 0.75 = 10271.25 becomes 10271.
        EXPECT_EQ(s[1].y2, std::nearbyint(13695.0 * fy));  // Y2 is a 16-bit integer
        EXPECT_EQ(s[0].x2, 19200 * (res == 1024 ? 0.8f : 0.625f));
        // The inset is not scaled with the resolution: at 1024 the right edge is 15360 and the
        // line stands at 15345.
        EXPECT_EQ(s[4].x1, s[0].x2 - 15);
    }
}

// The value is lost in two ways, by a read that throws and by text that is no Boolean. Either way
// start-up reports once and goes on into the picture branch, not to the frame.
TEST_F(Background, AParameterThatCannotBeReadTakesThePictureBranch) {
    for (bool readFails : {true, false}) {
        HeadlessProcess p;
        p.setup.tree.emplace(folder);
        if (readFails) p.faults.add({Verb::Call, "ParameterService.GetParameter", 3});  // the fourth read: machine, resolution, Arabic, then this
        else p.setup.parameters[param::BackgroundPicture] = "maybe";
        p.create();
        ASSERT_EQ(p.platform.reports.size(), 1u);
        EXPECT_EQ(p.platform.reports[0].procedure, "UserControl_Initialize");
        EXPECT_TRUE(p.container().surfaceModel().picture());
        EXPECT_TRUE(p.log.of(Effect::Kind::Draw).empty());
    }
}

TEST_F(Background, AMissingPictureShowsOneMessageAndThePlainBackColour) {
    fs::remove(folder / "Standard" / "service_1024.bmp");
    resolution(1024);
    parameter(param::BackgroundPicture, true);
    process.create();
    EXPECT_EQ(messages(), std::vector<std::string>{"Picture '" + (folder / "Standard" / "service_1024.bmp").string() +
                                                   "' can not be loaded !"});
    // A picture that loads is resolved once; the failed load brings a second call.
    EXPECT_EQ(process.log.of(Effect::Kind::Call, "HostService.ResolveFileName").size(), 2u);
    EXPECT_EQ(writes("panel.Picture"), std::vector<Variant>{""});
    EXPECT_FALSE(surface().picture());
    // The frame is no fallback for a picture that fails to load.
    EXPECT_TRUE(strokes().empty());
    EXPECT_TRUE(reports().empty());
}

TEST_F(Background, AFileThatIsNoPictureIsNotLoaded) {
    // No resolution is set here, so the test counts on start-up choosing the 1280 picture by
    // default.
    tree.write("Standard/service_1280.bmp", "not a bitmap");
    parameter(param::BackgroundPicture, true);
    process.create();
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_FALSE(surface().picture());
}

TEST_F(Background, AHostThatResolvesNothingShowsNoMessage) {
    // Takes away the tree SetUp gave. Unlike a resolved file that is missing, a name the host
    // cannot resolve passes without a message.
    process.setup.tree.reset();
    parameter(param::BackgroundPicture, true);
    process.create();
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(surface().picture());
    EXPECT_TRUE(reports().empty());
}

TEST_F(Background, RahmenWithANullTopDrawsOnlyTheBottomBand) {
    process.create();
    // Drops the strokes of start-up, so that only those of the direct call are counted.
    process.log.clear();
    process.callRahmen(std::int16_t{0}, Null{}, 19200.0f, 13695);
    auto s = strokes();
    // The bottom band alone is placed without the top, from 13695 - 15 to 13695; the other five
    // strokes need it and fail one by one.
    ASSERT_EQ(s.size(), 1u);
    expectStroke(s[0], "box", 0, 13680, 19200, 13695, panel_design::Grey);
    EXPECT_FALSE(s[0].persistent);  // persistent drawing is off after start-up
    EXPECT_EQ(reported(), std::vector<std::string>(5, "Rahmen"));
    EXPECT_EQ(reports()[0].number, err::InvalidUseOfNull);
}

// The bottom less the inset is -32760 - 15 = -32775, below the 16-bit range. The two strokes that
// use it fail, the bottom band and the second line on the left. The top of -40000 does no harm, as
// it is not held in 16 bits.
TEST_F(Background, RahmenWithABottomSoLowThatTheInsetOverflows) {
    process.create();
    process.log.clear();
    process.callRahmen(std::int16_t{0}, -40000.0, "100", -32760);
    EXPECT_EQ(strokes().size(), 4u);
    EXPECT_EQ(reported(), std::vector<std::string>(2, "Rahmen"));
    for (const Report& r : reports()) EXPECT_EQ(r.number, err::Overflow);
    // With those two gone, index 2 is the first line on the right: 100 - 15 = 85.
    EXPECT_EQ(strokes()[2].x1, 85);  // the text "100" read as a number, less the inset
}

// Each of the six strokes is an action of its own: one failed box costs one report and leaves five
// strokes.
TEST_F(Background, AFailedStrokeDoesNotStopTheOthers) {
    process.create();
    process.log.clear();
    fail(Verb::Call, "panel.Box", 1);
    process.callRahmen(std::int16_t{0}, 100, 200, 300);
    EXPECT_EQ(strokes().size(), 5u);
    EXPECT_EQ(reported(), std::vector<std::string>{"Rahmen"});
}

}  // namespace
