// Each show configures the footer keys from the control's INI file.
#include "fixture.h"

using namespace sorvanel;
using sorvanel::testing::PanelTest;
using sorvanel::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

// A test writes the INI file, calls start and then process.show(), because the file is read at a
// show and not at start-up. The outcome is read back from the bar's model, the effect log and the
// error reports.
class FooterKeys : public PanelTest {
protected:
    void SetUp() override { process.setup.tree.emplace(folder); }

    void ini(const std::string& text) { tree.write("Sorvanel/Sorvanel.ini", text); }
    // Both parameters are set before create. The machine number selects the section [MachineN] and
    // enters the key codes; the resolution selects the exit key's picture.
    void start(int machine, int resolution = 1024) {
        parameter(param::CurrentMachine, machine);
        this->resolution(resolution);
        process.create();
    }
    ElementModel& bar() { return element(ElementName::Fußzeile); }

    TempFolder tree{"keys"};
    const fs::path& folder = tree.path;
};

// Only keys 1 to 5 have a picture here. The text starts with its own header, so appending it to a
// machine's section also ends that section.
const char* Footer = "[Footer]\r\nF1=Footer\\F01.gif\r\nF2=Footer\\F02.gif\r\nF3=Footer\\F03.gif\r\n"
                     "F4=Footer\\F04.gif\r\nF5=Footer\\F05.gif\r\n";

TEST_F(FooterKeys, EnabledKeysGetVisibilityAndPictureAndEveryKeyItsNumber) {
    // Keys 2 and 5 count as enabled: letter case does not matter, but the blank after F4's TRUE
    // does. The order of the entries in the file has no effect.
    ini(std::string("[Machine3]\r\nF2=TRUE\r\nF5=true\r\nF4=TRUE \r\nF1=FALSE\r\n") + Footer);
    start(3);
    process.show();
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE(k);
        bool enabled = k == 2 || k == 5;
        EXPECT_EQ(bar().keyVisible(k), enabled);
        EXPECT_EQ(bar().keyPicture(k), enabled ? "Footer\\F0" + std::to_string(k) + ".gif" : "");
        // The code is machine * 100 + 1000 + key, so key 5 on machine 3 gets 1305. Disabled keys
        // get theirs too.
        EXPECT_EQ(bar().keyCode(k), 3 * 100 + 1000 + k);
    }
    // Key 11 is the exit key. It has no entry in the file, yet a show makes it visible and gives
    // it a picture and the code 10000.
    EXPECT_TRUE(bar().keyVisible(11));
    EXPECT_EQ(bar().keyPicture(11), "Standard\\F_Exit_1024.gif");
    EXPECT_EQ(bar().keyCode(11), 10000);
    EXPECT_FALSE(process.module.ini.IsOpen);
    EXPECT_TRUE(reports().empty());
    // The writes go in the order of the keys, and never hide a key.
    for (const Effect& e : process.log.of(Effect::Kind::Put, "Fußzeile.TasteVisible")) EXPECT_EQ(e.value, Variant(true));
}

TEST_F(FooterKeys, WithoutAnIniFileOnlyTheNumbersAreSet) {
    start(3);
    process.show();
    for (int k = 1; k <= 10; ++k) {
        EXPECT_FALSE(bar().keyVisible(k));
        EXPECT_EQ(bar().keyCode(k), 1300 + k);
    }
    EXPECT_EQ(process.log.of(Effect::Kind::Put, "Fußzeile.TastePicture").size(), 1u);  // the exit key's
    EXPECT_TRUE(process.log.of(Effect::Kind::MessageBox).empty());
    EXPECT_TRUE(reports().empty());
}

TEST_F(FooterKeys, AKeyEnabledWithoutAPictureEntryGetsAnEmptyName) {
    ini("[Machine3]\r\nF3=TRUE\r\n[Footer]\r\nF4=x.gif\r\n");
    start(3);
    process.show();
    EXPECT_TRUE(bar().keyVisible(3));
    auto pictures = process.log.of(Effect::Kind::Put, "Fußzeile.TastePicture");
    // One write is key 3's, made even though the lookup found nothing, and the other is the exit
    // key's.
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].index, 3);
    EXPECT_EQ(pictures[0].value, Variant(""));
}

TEST_F(FooterKeys, MachineZeroReadsItsOwnSection) {
    // Machine 0 is a machine like the others: its section is read and its codes run from 1001 to
    // 1010.
    ini(std::string("[Machine0]\r\nF1=TRUE\r\n[Machine3]\r\nF2=TRUE\r\n") + Footer);
    start(0);
    process.show();
    EXPECT_TRUE(bar().keyVisible(1));
    EXPECT_FALSE(bar().keyVisible(2));
    EXPECT_EQ(bar().keyCode(1), 1001);
    EXPECT_EQ(bar().keyCode(10), 1010);
}

TEST_F(FooterKeys, AShowNeverHidesAKeyOrClearsAPicture) {
    ini(std::string("[Machine3]\r\nF2=TRUE\r\n") + Footer);
    start(3);
    process.show();
    // Key 2 is no longer listed, and a key that is not enabled gets no visibility or picture
    // write. It therefore keeps what the first show gave it.
    ini(std::string("[Machine3]\r\nF5=TRUE\r\n") + Footer);
    process.show();  // a changed file takes effect at the next show
    EXPECT_TRUE(bar().keyVisible(2));
    EXPECT_EQ(bar().keyPicture(2), "Footer\\F02.gif");
    EXPECT_TRUE(bar().keyVisible(5));
}

TEST_F(FooterKeys, AShowResetsTheExitKeyAfterACountdown) {
    start(3);
    process.press(11);
    process.wait(3000);
    // Holding the exit key for 3000 ms gives it a code by the rule of the other keys: 3 * 100 +
    // 1000 + 11.
    EXPECT_EQ(bar().keyCode(11), 1311);
    process.release(11);
    process.show();
    EXPECT_EQ(bar().keyCode(11), 10000);
}

TEST_F(FooterKeys, TheExitPictureFollowsTheResolution) {
    for (auto [resolution, name] : {std::pair{800, "Standard\\F_Exit_800.gif"}, {1024, "Standard\\F_Exit_1024.gif"},
                                    {1280, "Standard\\F_Exit_1280.gif"}}) {
        HeadlessProcess p;
        p.setup.parameters[param::Resolution] = resolution;
        p.create();
        p.show();
        EXPECT_EQ(p.container().model({ElementName::Fußzeile}).keyPicture(11), name);
    }
}

TEST_F(FooterKeys, AFileOfMoreThanFiveThousandLinesIsReportedByTheShow) {
    std::string text = std::string("[Machine3]\r\nF2=TRUE\r\n") + Footer;
    // With the 8 lines before them these make 5008, more than the 5000 the store holds. F2=TRUE
    // stands near the top but is lost as well, because a failed read keeps none of its lines.
    for (int i = 0; i < 5000; ++i) text += ";\r\n";
    ini(text);
    start(3);
    process.show();
    EXPECT_EQ(reported(), std::vector<std::string>{"UserControl_Show"});
    EXPECT_EQ(reports()[0].number, err::SubscriptOutOfRange);
    EXPECT_FALSE(bar().keyVisible(2));  // the store stayed empty
    EXPECT_EQ(bar().keyCode(2), 1302);
    EXPECT_EQ(bar().keyCode(11), 10000);

    ini(std::string("[Machine3]\r\nF2=TRUE\r\n") + Footer);
    process.show();  // the next show reads normally
    EXPECT_TRUE(bar().keyVisible(2));
    EXPECT_EQ(reports().size(), 1u);
}

TEST_F(FooterKeys, ARejectedWriteIsReportedAndTheNextStepRuns) {
    ini(std::string("[Machine3]\r\nF2=TRUE\r\n") + Footer);
    start(3);
    // Each of these makes one write fail, the first that matches. For visibility that is key 2,
    // the first enabled key; for the code it is key 1, as every key gets one.
    fail(Verb::Put, "Fußzeile.TasteVisible");
    fail(Verb::Put, "Fußzeile.TasteCode");
    process.show();
    EXPECT_EQ(reported(), std::vector<std::string>(2, "UserControl_Show"));
    EXPECT_EQ(bar().keyPicture(2), "Footer\\F02.gif");  // looked up and set after the failed visibility
    EXPECT_EQ(bar().keyCode(1), 0);                      // the first code write failed
    EXPECT_EQ(bar().keyCode(2), 1302);
    EXPECT_TRUE(bar().keyVisible(11));
}

TEST_F(FooterKeys, TheIniFileIsNamedAfterTheModule) {
    process.setup.exeName = "Other";
    // The file's letter case differs on purpose from the name asked for, which is built from
    // exeName as both folder and file name.
    tree.write("other/OTHER.INI", "[Machine1]\r\nF9=TRUE\r\n");
    start(1);
    process.show();
    auto resolves = process.log.of(Effect::Kind::Call, "HostService.ResolveFileName");
    ASSERT_FALSE(resolves.empty());
    EXPECT_EQ(resolves[0].args[0], Variant("Other\\Other.ini"));
    EXPECT_TRUE(bar().keyVisible(9));  // letter case is the host's business
}

}  // namespace
