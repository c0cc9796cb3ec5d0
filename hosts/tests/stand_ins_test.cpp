// What every stand-in of the host's controls shows the same way: the heading's place and
// font, the footer keys' places, which key pictures are shown, and what a tap executes.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "automation/failure.h"
#include "hosts/footer_keys.h"
#include "hosts/heading.h"
#include "hosts/tests/stand_in_cases.h"

using namespace sorvanel;

namespace {

TEST(Heading, AlignmentsThreeToFiveReadRightToLeftWithTheirSidesTurned) {
    struct Case {
        std::int16_t alignment;
        HeadingLayout layout;
    };
    using A = HeadingAlign;
    // Alignments 3 and 4 swap the sides of 0 and 1, and the centre stays. Values outside 0 to 5,
    // down to the lowest 16-bit number, fall back to left and left to right.
    const Case cases[] = {
        {0, {A::Left, false}},  {1, {A::Right, false}}, {2, {A::Centre, false}}, {3, {A::Right, true}},
        {4, {A::Left, true}},   {5, {A::Centre, true}}, {6, {A::Left, false}},   {-1, {A::Left, false}},
        {-32768, {A::Left, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        EXPECT_EQ(headingLayout(c.alignment), c.layout);
    }
}

TEST(Heading, AFontClassNamesTheFontOtherwiseTheLabelsOwn) {
    ElementModel label(settingsOf({ElementName::Überschrift}));
    EXPECT_EQ(headingFont(label), (HeadingFont{"Lucida Sans Unicode", 26.25, true}));
    // The class joins a size and a family code, so 19LSU changes just the size here. Index -1 goes
    // with members that have one value, while the footer's members take a key number.
    label.assign(Member::FontClass, -1, Variant(std::string("19LSU")));
    EXPECT_EQ(headingFont(label), (HeadingFont{"Lucida Sans Unicode", 19, true}));
    // An unknown family voids the whole class: the size returns to 26.25 as well and does not stay
    // at 19.
    label.assign(Member::FontClass, -1, Variant(std::string("19XYZ")));  // no family of that name
    EXPECT_EQ(headingFont(label), (HeadingFont{"Lucida Sans Unicode", 26.25, true}));
}

TEST(Heading, TheTextIsTheIndexStringsEntryOrTheCaption) {
    ElementModel label(settingsOf({ElementName::Überschrift}));
    // Answers any name with the same table, which has entry 0 in German and English only.
    const TableFinder find = [](const std::string& name) {
        return FoundTable{name, std::string("[de]\r\n0=Bildschirmreinigung\r\n[en]\r\n0=Screen cleaning\r\n")};
    };
    std::vector<std::string> said;
    const Warn warn = [&](const std::string& text) { said.push_back(text); };
    EXPECT_EQ(headingText(label, "de", find, warn), "Bildschirmreinigung");
    // The table has no French section, so the English entry is used and a warning given. The count
    // of 1 below also proves that the German lookup before it warned of nothing.
    EXPECT_EQ(headingText(label, "fr", find, warn), "Screen cleaning");
    EXPECT_EQ(said.size(), 1u);
    // Once the index string is emptied, the caption is the text, though the finder would still
    // supply a table.
    label.assign(Member::IndexString, -1, Variant(std::string()));
    label.setCaption("Bitte warten");
    EXPECT_EQ(headingText(label, "de", find, warn), "Bitte warten");
}

TEST(FooterKeys, ElevenKeysShareTheBarLessTheirGaps) {
    struct Case {
        int width, height, key;
        PixelRect rect;
    };
    // The expected edges follow from cutting the bar into elevenths, rounding down, and moving in
    // by the gap on each side. For key 11 of 1280, the cell runs from 10 * 1280 / 11 = 1163 to
    // 1280, and a gap of 6 gives 1169 to 1274. The rounding makes that key 105 wide and key 1 only
    // 104.
    const Case cases[] = {
        {1280, 108, 1, {6, 6, 110, 102}},    {1280, 108, 11, {1169, 6, 1274, 102}},
        {800, 68, 6, {367, 4, 432, 64}},     {1024, 20, 2, {95, 2, 184, 18}},  // the gap is at least 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " key " << c.key);
        EXPECT_EQ(footerKeyRect(c.width, c.height, c.key), c.rect);
    }
    // The inside lies 3 pixels in from each edge of the key, which leaves 98 × 90 of 104 × 96.
    EXPECT_EQ(footerKeyInside({6, 6, 110, 102}), (PixelRect{9, 9, 107, 99}));
}

TEST(FooterKeys, APictureIsShownUpToFourTimesTheKeysInsideEachWay) {
    const PixelRect inside{9, 9, 107, 99};  // 98 × 90
    struct Case {
        const char* what;
        std::optional<PictureSize> claimed;
        bool shown;
    };
    // The bound holds for each side on its own and includes the limit: 4 * 98 = 392 and 4 * 90 =
    // 360 pass, and one pixel more on either side fails. A picture that tells no size is refused,
    // as nothing bounds what decoding it would take.
    const Case cases[] = {
        {"exactly the inside", PictureSize{98, 90}, true},
        {"1 to 3 pixels larger", PictureSize{101, 93}, true},
        {"the whole key", PictureSize{104, 96}, true},
        {"four times the inside", PictureSize{392, 360}, true},
        {"a pixel more than that in width", PictureSize{393, 360}, false},
        {"a pixel more in height", PictureSize{392, 361}, false},
        {"far larger", PictureSize{16000, 16000}, false},
        {"no size told", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(keyPictureAcceptable(c.claimed, inside), c.shown);
    }
}

// A host that records the functions it is asked for. With fail set it throws before recording, so
// the list holds only calls that succeeded.
struct Executions : HostService {
    std::vector<std::int32_t> executed;
    bool fail = false;
    std::string ResolveFileName(const std::string& name) override { return name; }
    void ExecuteFunction(std::int32_t number) override {
        if (fail) throw failure(err::ObjectNotSet);
        executed.push_back(number);
    }
};

TEST(FooterKeys, ATapExecutesTheKeysFunctionExceptOnTheExitKey) {
    ElementModel bar(settingsOf({ElementName::Fußzeile}));
    // Each key gets a code that names it, 1300 plus its number, so the recorded list shows which
    // keys got through.
    for (int k = 1; k <= FooterKeyCount; ++k) bar.assign(Member::TasteCode, k, Variant(std::int16_t(1300 + k)));
    // Code 0 means that the key has no function.
    bar.assign(Member::TasteCode, 4, Variant(std::int16_t{0}));
    Executions host;
    std::vector<std::string> lastResort;
    const auto said = [&](const std::string& line) { lastResort.push_back(line); };
    // Counts how often the service is asked for, since executeTappedKey takes a function that
    // fetches it and not the service itself.
    int asked = 0;
    const auto service = [&]() -> HostService* {
        ++asked;
        return &host;
    };
    // Keys 0 and 12 are off the bar, 4 has no function and 11 is the exit key although it has a
    // code. That leaves 1 and 10.
    for (int key : {0, 1, 4, 10, 11, 12}) executeTappedKey(bar, key, service, said);
    EXPECT_EQ(host.executed, (std::vector<std::int32_t>{1301, 1310}));
    EXPECT_EQ(asked, 2);  // only for a function to execute
    executeTappedKey(bar, 5, [] { return static_cast<HostService*>(nullptr); }, said);  // no host service: nothing
    host.fail = true;
    // The host's exception must not leave executeTappedKey: it becomes one line for the last
    // resort. The size of 1 checked next also shows that neither the skipped keys nor the absent
    // service said anything.
    executeTappedKey(bar, 5, service, said);
    ASSERT_EQ(lastResort.size(), 1u);
    // rfind from position 0 tests for a prefix, which leaves the failure's own text after it open.
    EXPECT_EQ(lastResort[0].rfind("footer key 5: function 1305 failed: ", 0), 0u) << lastResort[0];
}

TEST(FooterKeys, OnlyAVisibleKeyIsFoundUnderAPoint) {
    ElementModel bar(settingsOf({ElementName::Fußzeile}));
    // Only key 11 is made visible, so the point inside key 1's rectangle below must find nothing.
    // The result 0 stands for no key.
    bar.assign(Member::TasteVisible, 11, Variant(Boolean{true}));
    EXPECT_EQ(footerKeyAt(bar, 1280, 108, 1200, 50), 11);
    EXPECT_EQ(footerKeyAt(bar, 1280, 108, 1166, 50), 0);  // in the gap before key 11
    EXPECT_EQ(footerKeyAt(bar, 1280, 108, 50, 50), 0);    // key 1 is not shown
}

// The table every screen's test checks its stand-ins against is the rule's: its rows' verdicts,
// and pictures whose heads claim what the rows say.
TEST(StandInCases, AreTheRulesVerdicts) {
    // Bars of several sizes give keys of different sizes. The rows claim sizes relative to the
    // key, so their verdicts must hold on each bar.
    for (const auto& [width, height] : {std::pair{1024, 81}, std::pair{800, 63}, std::pair{1280, 101}}) {
        const PixelRect key = footerKeyRect(width, height, stand_in_cases::PictureKey);
        for (const stand_in_cases::KeyPictureCase& c : stand_in_cases::KeyPictureCases) {
            SCOPED_TRACE(testing::Message() << c.what << " on a bar of " << width << " x " << height);
            const std::optional<PictureSize> claimed = stand_in_cases::claimedSize(c.claim, key);
            EXPECT_EQ(keyPictureAcceptable(claimed, footerKeyInside(key)), c.shown);
            // The file is cut to a head before it is read. For the row without a size this drops
            // the image behind the long comment, so both sides are empty.
            EXPECT_EQ(pictureSize(stand_in_cases::pictureFile(c.claim, key).substr(0, PictureHeadBytes)), claimed);
        }
    }
    for (const stand_in_cases::HeadingPlace& c : stand_in_cases::HeadingPlaces) {
        SCOPED_TRACE(c.alignment);
        EXPECT_EQ(headingLayout(c.alignment), (HeadingLayout{c.align, c.rightToLeft}));
    }
}

}  // namespace
