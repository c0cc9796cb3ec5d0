/*
 * Checks that scenario text is turned into the right directives, or into errors with the right
 * line number. Parsing goes through the fixture, which hands the text and a fresh temporary folder
 * to parseScenario; describe then flattens a parsed action to one line, so the tables compare
 * plain strings. Refusals are compared by line number and by a part of their message. No scenario
 * is run here: the tests stop at the parsed directives, the errors and the flag the parser leaves
 * on a terminate.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "automation/variant.h"
#include "headless/json.h"
#include "scenario.h"

namespace sorvanel::trace {
namespace {

namespace fs = std::filesystem;

// The type name goes first, so that a value parsed to the wrong type fails the comparison even
// when its JSON text looks right, as in "Long 1024" or "Double 2.5".
std::string typed(const Variant& v) { return std::string(typeName(v.type())) + " " + json::value(v); }

// One line per directive, for comparing parses as text.
std::string describe(const Action& action) {
    // The visitor needs an overload for each alternative of Action. When an alternative is added
    // without one, std::visit below does not compile, which is the reminder to add rows to the
    // tables too.
    struct {
        std::string operator()(const Param& d) { return "param [" + d.name + "] " + typed(d.value); }
        // Just the last part of the folder's name is printed, so a tree given relatively and one
        // given by its full temporary path both read "tree hosttree".
        std::string operator()(const Tree& d) { return "tree " + d.tree.root().filename().string(); }
        // An exe directive without a name stands for "exe fail", so an absent name is printed as a
        // mark of its own.
        std::string operator()(const Exe& d) { return "exe " + d.name.value_or("(fails)"); }
        std::string operator()(const Twips& d) { return "twips " + json::number(d.x) + " " + json::number(d.y); }
        std::string operator()(const Random& d) {
            std::string s = "random";
            for (float v : d.values) s += " " + json::number(v);
            return s;
        }
        std::string operator()(const Set& d) { return "set " + displayName(d.element) + " " + d.member + " " + typed(d.value); }
        std::string operator()(const Fail& d) {
            // The count is printed as stored: "always" comes out as -1 and a missing count as 1. A
            // rule without an error number prints "default", which keeps it apart from one where a
            // number was written.
            return "fail " + std::string(verbName(d.rule.verb)) + " " + d.rule.target + " " + std::to_string(d.rule.count) +
                   " " + (d.rule.number ? std::to_string(*d.rule.number) : "default");
        }
        std::string operator()(const Create&) { return "create"; }
        std::string operator()(const SelectPanel& d) { return "panel " + std::to_string(d.number); }
        std::string operator()(const Resize& d) { return "resize " + json::number(d.width) + " " + json::number(d.height); }
        std::string operator()(const Show&) { return "show"; }
        std::string operator()(const Terminate&) { return "terminate"; }
        std::string operator()(const Wait& d) { return "wait " + std::to_string(d.ms); }
        std::string operator()(const Press& d) { return "press " + std::to_string(d.key); }
        std::string operator()(const Release& d) { return "release " + std::to_string(d.key); }
        std::string operator()(const CallZeichneLappen&) { return "call ZeichneLappen"; }
        std::string operator()(const CallRahmen& d) {
            // The first three values are Variants and may hold differing types, so they are
            // printed with their type. The fourth is a plain integer, held by the parser to -32768
            // to 32767.
            return "call Rahmen " + typed(d.x1) + ", " + typed(d.y1) + ", " + typed(d.x2) + ", " + std::to_string(d.y2);
        }
        std::string operator()(const Dump&) { return "dump"; }
    } visitor;
    return std::visit(visitor, action);
}

// A scenario folder with a tree beside it.
class ScenarioFolder : public ::testing::Test {
protected:
    fs::path folder;

    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name is part of the path, so tests of this fixture that run at the same time
        // do not delete each other's folder.
        folder = fs::temp_directory_path() / ("sorvanel-scenario-" + std::string(test->name()));
        // A run that was broken off skips TearDown, so leftovers are cleared before the folder is
        // built again.
        fs::remove_all(folder);
        fs::create_directories(folder / "hosttree");
    }
    void TearDown() override { fs::remove_all(folder); }

    // The folder is passed as the base for relative names: "tree hosttree" is accepted because
    // SetUp made that subfolder, and "tree nowhere" is refused because it did not.
    Scenario parse(const std::string& text) { return parseScenario(text, folder); }
};

TEST(Literal, EachFormAndEachRefusal) {
    struct Case {
        const char* text;
        std::optional<Variant> value;
        const char* error;  // part of the message when there is no value
    };
    // The accepted forms come first, with both ends of the 32-bit range, then the refused ones,
    // starting one step beyond each end. The lowest value is spelled -2147483647 - 1 because C++
    // has no negative literals: 2147483648 is read first and does not fit a 32-bit int.
    const Case cases[] = {
        {"empty", Variant(), ""},
        {"null", Variant(Null{}), ""},
        {"true", Variant(true), ""},
        {"false", Variant(false), ""},
        {"256", Variant(std::int32_t{256}), ""},
        {"-1", Variant(std::int32_t{-1}), ""},
        {"2147483647", Variant(std::int32_t{2147483647}), ""},
        {"-2147483648", Variant(std::int32_t{-2147483647 - 1}), ""},
        {"2.5", Variant(2.5), ""},
        {"-0.5", Variant(-0.5), ""},
        {"\"abc\"", Variant("abc"), ""},
        {"\"\"", Variant(""), ""},
        {"\"a = b\"", Variant("a = b"), ""},
        {"\"say \\\"hi\\\"\"", Variant("say \"hi\""), ""},
        {"\"C:\\\\x\"", Variant("C:\\x"), ""},
        {"\"Fußzeile\"", Variant("Fußzeile"), ""},
        {"2147483648", std::nullopt, "does not fit a 32-bit integer"},
        {"-2147483649", std::nullopt, "does not fit a 32-bit integer"},
        {"abc", std::nullopt, "is no literal"},
        {"TRUE", std::nullopt, "is no literal"},
        {"1e5", std::nullopt, "is no literal"},
        {"1.", std::nullopt, "is no literal"},
        {".5", std::nullopt, "is no literal"},
        {"+1", std::nullopt, "is no literal"},
        {"\"abc", std::nullopt, "closing quote"},
        {"\"a\\nb\"", std::nullopt, "unknown escape \\n"},
        {"\"a\\", std::nullopt, "unknown escape"},
        {"\"a\"b", std::nullopt, "followed by a blank"},
        {"\"a\" b", std::nullopt, "more after the value"},
        {"1 2", std::nullopt, "more after the value"},
        {"", std::nullopt, "missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LiteralResult r = parseLiteral(c.text);
        if (c.value) {
            // This has to be an ASSERT, since the next line dereferences the value.
            ASSERT_TRUE(r.value) << r.error;
            EXPECT_EQ(typed(*r.value), typed(*c.value));
        } else {
            EXPECT_FALSE(r.value);
            // An empty part would be found in whatever message came back, so a row that expects a
            // refusal must give some text to look for.
            EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        }
    }
}

TEST_F(ScenarioFolder, EveryDirectiveParses) {
    struct Case {
        std::string line;
        std::string parsed;
    };
    // A param name runs from the one blank after the keyword to " = ", so the second blank in
    // "param  odd name" stays in the name. A set line is split at the first dot after the element:
    // Countdown.Font.Size becomes the element Countdown and the member Font.Size. The two tree
    // rows name the same folder, once relatively and once in full.
    const Case cases[] = {
        {"param parameter<.aufloesung> = 1024", "param [parameter<.aufloesung>] Long 1024"},
        {"param  odd name = \"x = y\"", "param [ odd name] Text \"x = y\""},
        {"param Ch-1.param_client<.arabisch> = empty", "param [Ch-1.param_client<.arabisch>] Empty {\"empty\":true}"},
        {"tree hosttree", "tree hosttree"},
        {"tree " + (folder / "hosttree").string(), "tree hosttree"},
        {"exe Other Name", "exe Other Name"},
        {"exe fail", "exe (fails)"},
        {"twips 12 12.5", "twips 12 12.5"},
        {"random 0 0.5 0.999", "random 0 0.5 0.999"},
        {"set Überschrift.Alignment = 1", "set Überschrift Alignment Long 1"},
        {"set SauberBlasen(2).Visible = false", "set SauberBlasen(2) Visible Boolean false"},
        {"set Countdown.Font.Size = 100.5", "set Countdown Font.Size Double 100.5"},
        {"fail put Lappen.Left", "fail put Lappen.Left 1 default"},
        {"fail get panel.Width 3", "fail get panel.Width 3 default"},
        {"fail call HostService.ExecuteFunction always", "fail call HostService.ExecuteFunction -1 default"},
        {"fail reach SauberBlasen(4) 2 340", "fail reach SauberBlasen(4) 2 340"},
        {"fail create ErrorMessenger always -2147467259", "fail create ErrorMessenger -1 -2147467259"},
        {"fail put Überschrift.Font.Size", "fail put Überschrift.Font.Size 1 default"},
        {"fail put Fußzeile.TasteCode", "fail put Fußzeile.TasteCode 1 default"},
        {"create", "create"},
        {"panel 1", "panel 1"},
        {"resize 15360 11520.5", "resize 15360 11520.5"},
        {"show", "show"},
        {"terminate", "terminate"},
        {"wait 0", "wait 0"},
        {"wait 2147483647", "wait 2147483647"},
        {"press 11", "press 11"},
        {"release -32768", "release -32768"},
        {"call ZeichneLappen", "call ZeichneLappen"},
        {"call Rahmen 0 \"2235\" 2.5 13695", "call Rahmen Long 0, Text \"2235\", Double 2.5, 13695"},
        {"call Rahmen empty null true -32768", "call Rahmen Empty {\"empty\":true}, Null null, Boolean true, -32768"},
        {"dump", "dump"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Events need a panel, and a stored setting a create after it.
        Scenario s = parse("create\n" + c.line + "\ncreate\n");
        // The message is streamed only when the assertion fails, so errors[0] is not touched while
        // the list is empty.
        ASSERT_TRUE(s.errors.empty()) << s.errors[0].message;
        ASSERT_EQ(s.directives.size(), 3u);
        EXPECT_EQ(s.directives[1].line, 2);
        EXPECT_EQ(describe(s.directives[1].action), c.parsed);
    }
}

TEST_F(ScenarioFolder, EveryRefusalNamesItsLine) {
    struct Case {
        // A std::string rather than a char pointer, because one row holds a NUL: its text is built
        // with the explicit length 14, and a pointer would end it after "/etc".
        std::string text;
        int line;
        std::string message;  // a part of it
    };
    const Case cases[] = {
        {"frobnicate", 1, "unknown directive 'frobnicate'"},
        {"Create", 1, "unknown directive 'Create'"},
        {"param x = abc", 1, "'abc' is no literal"},
        {"param x = 99999999999", 1, "does not fit a 32-bit integer"},
        {"param x = \"open", 1, "closing quote"},
        {"param x = 1 2", 1, "takes nothing more"},
        {"param x", 1, "needs ' = '"},
        {"param  = 1", 1, "needs a name"},
        {"param x = \"\xFC\"", 1, "not UTF-8"},
        {"tree", 1, "needs a folder"},
        {"tree nowhere", 1, "the tree folder nowhere does not exist"},
        // The system would take the name cut short at its NUL, for the folder /etc.
        {std::string("tree /etc\0junk", 14), 1, "tree: the name \"/etc\\0junk\" holds a NUL character"},
        {"exe", 1, "needs a name"},
        {"twips 0 15", 1, "greater than 0"},
        {"twips 15", 1, "missing"},
        {"twips \"15\" 15", 1, "must be a number"},
        {"twips 15 15 15", 1, "takes nothing more"},
        {"random", 1, "at least one value"},
        {"random 0.5 1", 1, "less than 1"},
        {"random 0.99999999", 1, "less than 1"},
        {"random -0.5", 1, "at least 0"},
        {"set Nowhere.Left = 1\ncreate", 1, "no element is called 'Nowhere'"},
        {"set SauberBlasen(6).Left = 1\ncreate", 1, "no element is called 'SauberBlasen(6)'"},
        {"set Lappen = 1\ncreate", 1, "needs ELEMENT.MEMBER"},
        {"set Lappen.Caption = \"x\"\ncreate", 1, "Lappen has no member 'Caption'"},
        {"set Lappen.Left = \"abc\"\ncreate", 1, "Lappen.Left cannot hold that value: Type mismatch"},
        {"set Fußzeile.TasteCode = 1\ncreate", 1, "belongs to each key"},
        {"create\nset Lappen.Left = 1", 2, "no create follows"},
        {"fail jump Lappen.Left", 1, "'jump' is no verb"},
        {"fail put", 1, "needs a target"},
        {"fail put Lappen.Wide", 1, "'put Lappen.Wide'"},
        {"fail put Fußzeile.TasteCode(3)", 1, "'put Fußzeile.TasteCode(3)'"},
        {"fail get panel.Picture", 1, "'get panel.Picture'"},
        {"fail reach Nowhere", 1, "'reach Nowhere'"},
        {"fail create Lappen", 1, "'create Lappen'"},
        {"fail put Lappen.Left 0", 1, "the count must be from 1"},
        {"fail put Lappen.Left sometimes", 1, "'sometimes' is no literal"},
        {"fail put Lappen.Left 1 0", 1, "cannot be 0"},
        {"fail put Lappen.Left always 380 1", 1, "takes nothing more"},
        {"show", 1, "no panel has been created yet"},
        {"dump", 1, "no panel has been created yet"},
        {"panel 1", 1, "no panel has been created yet"},
        {"press 11", 1, "no panel has been created yet"},
        {"call ZeichneLappen", 1, "no panel has been created yet"},
        {"create\nshow now", 2, "show takes nothing more"},
        {"create\ncreate\npanel 3", 3, "must be from 1 to 2, not 3"},
        {"create\nterminate\nshow", 3, "panel 1 has been terminated"},
        {"create\nterminate\nterminate", 3, "panel 1 has been terminated"},
        {"create\ncreate\nterminate\npanel 2\npress 11", 5, "panel 2 has been terminated"},
        {"wait -1", 1, "the time must be from 0"},
        {"wait 1.5", 1, "the time must be an integer"},
        {"create\npress 40000", 2, "the key must be from -32768 to 32767, not 40000"},
        {"create\nrelease eleven", 2, "'eleven' is no literal"},
        {"create\nresize -1 10", 2, "cannot be negative"},
        {"create\nresize 15360", 2, "missing"},
        {"create\ncall Rahmen 1 2 3 40000", 2, "the fourth value of Rahmen must be from -32768 to 32767, not 40000"},
        {"create\ncall Rahmen 1 2 3 -32769", 2, "the fourth value of Rahmen must be from -32768 to 32767"},
        {"create\ncall Rahmen 1 2 3 2.5", 2, "the fourth value of Rahmen must be an integer"},
        {"create\ncall Rahmen 1 2 3", 2, "missing"},
        {"create\ncall Rahmen 1 2 3 4 5", 2, "takes nothing more"},
        {"create\ncall Rahmen", 2, "missing"},
        {"create\ncall Foo", 2, "'Foo' is no method"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Scenario s = parse(c.text);
        // One mistake must give one error. If there are more, the second message is shown, as it
        // tells which follow-up error slipped in.
        ASSERT_EQ(s.errors.size(), 1u) << (s.errors.size() > 1 ? s.errors[1].message : "");
        EXPECT_EQ(s.errors[0].line, c.line);
        EXPECT_NE(s.errors[0].message.find(c.message), std::string::npos) << s.errors[0].message;
    }
}

TEST_F(ScenarioFolder, EveryBadLineIsReportedInOrder) {
    Scenario s = parse("set Lappen.Left = 1\nfrob\n\nshow\n# wait x\nwait x\n");
    ASSERT_EQ(s.errors.size(), 4u);
    EXPECT_EQ(s.errors[0].line, 1);  // no create follows it
    EXPECT_EQ(s.errors[1].line, 2);
    EXPECT_EQ(s.errors[2].line, 4);
    EXPECT_EQ(s.errors[3].line, 6);
}

TEST_F(ScenarioFolder, CommentsBlankLinesCarriageReturnsAndAByteOrderMarkAreIgnored) {
    Scenario s = parse("\xEF\xBB\xBF# start\r\n\r\n  create  \r\n\t# indented\r\nparam a b = \"x\" \r\nshow");
    ASSERT_TRUE(s.errors.empty()) << s.errors[0].message;
    ASSERT_EQ(s.directives.size(), 3u);
    EXPECT_EQ(s.directives[0].line, 3);
    EXPECT_EQ(describe(s.directives[1].action), "param [a b] Text \"x\"");
    EXPECT_EQ(s.directives[2].line, 6);
}

TEST_F(ScenarioFolder, ATerminateKeepsThePanelsStateOnlyWhenALaterDumpShowsIt) {
    struct Case {
        const char* text;
        std::vector<bool> kept;  // for each terminate in order
    };
    // A create selects the new panel, and a terminate or dump acts on the selected one. In the
    // fifth row panel 1 is terminated, the first dump shows panel 2, and the second, after "panel
    // 1", shows the terminated panel, so its state is kept. In the last row panel 2 is terminated
    // first and dumped at the end, while panel 1 is not dumped: true, then false.
    const Case cases[] = {
        {"create\nterminate\n", {false}},
        {"create\nterminate\ndump\n", {true}},
        {"create\ndump\nterminate\n", {false}},
        {"create\nterminate\ncreate\ndump\n", {false}},  // the dump shows the new panel
        {"create\ncreate\npanel 1\nterminate\npanel 2\ndump\nwait 100\npanel 1\ndump\n", {true}},
        {"create\ncreate\nterminate\npanel 1\nterminate\npanel 2\ndump\n", {true, false}},  // 2, then 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Scenario s = parse(c.text);
        ASSERT_TRUE(s.errors.empty()) << s.errors[0].message;
        std::vector<bool> kept;
        // The flags are gathered in the order of the directives, not of the panel numbers, which
        // is the order the table uses.
        for (const Directive& d : s.directives)
            if (const Terminate* t = std::get_if<Terminate>(&d.action)) kept.push_back(t->dumpedLater);
        EXPECT_EQ(kept, c.kept);
    }
}

TEST_F(ScenarioFolder, ASelectedPanelThatLivesTakesEventsAfterAnotherWasTerminated) {
    // The second create selects panel 2, which is then terminated. Dumping it is still allowed,
    // and after "panel 1" events are accepted again because termination belongs to the one panel
    // and not to the whole scenario.
    Scenario s = parse("create\ncreate\nterminate\ndump\npanel 1\nshow\nwait 100\n");
    EXPECT_TRUE(s.errors.empty()) << s.errors[0].message;
}

}  // namespace
}  // namespace sorvanel::trace
