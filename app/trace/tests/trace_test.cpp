/*
 * Runs whole scenarios through traceMain inside the test process and checks what it prints, one
 * JSON object to a line. String streams take the place of standard output and standard error, and
 * the output is split into lines that are compared by exact text, by prefix or by position. Some
 * scenarios are example files; the others are written to the temporary directory by a fixture just
 * before the run. As lines are printed in the order things happen, many checks rest on one line
 * coming before, after or directly behind another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runner.h"

namespace sorvanel::trace {
namespace {

namespace fs = std::filesystem;

struct Output {
    int status;
    std::vector<std::string> lines;  // standard output
    std::string errors;              // standard error

    bool has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    // Where a line is, or the end when it is not there.
    std::size_t at(const std::string& line, std::size_t from = 0) const {
        // The start must not lie beyond the end of the lines. The result of an earlier search may
        // be passed on even when it found nothing, because it then equals the number of lines and
        // the search covers an empty range.
        auto it = std::find(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end(), line);
        return static_cast<std::size_t>(it - lines.begin());
    }
    std::size_t count(const std::string& prefix) const {
        // Calling rfind with position 0 looks at the start of the line alone, so this counts lines
        // that begin with the prefix, not those that contain it further on.
        return static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
};

// The arguments are views, so the strings behind them must live until this call returns.
Output trace(const std::vector<std::string_view>& arguments) {
    std::ostringstream out, err;
    // The values in a braced list are evaluated from left to right, so traceMain has finished
    // before the error text is read. Moving the errors in front of the status in Output would
    // leave them empty.
    Output run{traceMain(arguments, out, err), {}, err.str()};
    std::istringstream lines(out.str());
    // A line end at the very end of the output adds no empty line here, so lines.back() is the
    // last object printed.
    for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
    return run;
}

Output example(const char* name) {
    // SORVANEL_EXAMPLES is a macro naming the folder of the example scenarios; it has to be
    // defined when this file is compiled.
    const std::string file = std::string(SORVANEL_EXAMPLES) + "/" + name;
    return trace({file});
}

// A scenario written to a file of its own.
class ScenarioFile : public ::testing::Test {
protected:
    fs::path file;

    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // Named after the test, so tests of this fixture can run side by side without overwriting
        // each other's scenario.
        file = fs::temp_directory_path() / ("sorvanel-trace-" + std::string(test->name()) + ".scenario");
    }
    // Removing a file that was not written is no error, so a test that makes no scenario needs no
    // special case.
    void TearDown() override { fs::remove(file); }

    Output run(const std::string& text) {
        // The stream is a temporary and closes at the end of this statement, so the text is on
        // disk before traceMain opens the file. Binary mode keeps the bytes as the test gives
        // them. A second run in the same test replaces the first text.
        std::ofstream(file, std::ios::binary) << text;
        return trace({file.string()});
    }
};

TEST(Examples, StartUpAt1024ScalesThePanelAndKeepsItsSizeOnResize) {
    Output r = example("startup-1024.scenario");
    const std::size_t resize = r.at("{\"event\":\"resize\"}");
    // A line that is missing is reported as the number of lines, so this comparison is what proves
    // that the event was printed.
    ASSERT_LT(resize, r.lines.size());
    EXPECT_LT(r.at("{\"call\":\"ParameterService.GetParameter\",\"args\":[\"parameter<.aufloesung>\"],\"result\":1024}"),
              resize);
    // The search starts at the resize event, since the same size may have been written earlier,
    // during start-up. Expecting resize + 1 and resize + 2 also shows that nothing is printed in
    // between.
    EXPECT_EQ(r.at("{\"put\":\"panel.Width\",\"value\":15360}", resize), resize + 1);
    EXPECT_EQ(r.at("{\"put\":\"panel.Height\",\"value\":11520}", resize), resize + 2);
    EXPECT_TRUE(r.has("{\"put\":\"Countdown.Font.Size\",\"value\":225}"));
    // A parameter never set reads as Empty, and the call says so.
    EXPECT_TRUE(r.has("{\"call\":\"ParameterService.GetParameter\",\"args\":[\"Ch-1.param_client<.arabisch>\"],"
                      "\"result\":{\"empty\":true}}"));
    EXPECT_EQ(r.count("{\"draw\":"), 6u);  // the frame
    EXPECT_EQ(r.lines.back().rfind("{\"dump\":{\"panel\":{", 0), 0u);
}

TEST(Examples, HoldingKey11CountsDownAndExecutesTheExitFunction) {
    Output r = example("exit-key.scenario");
    const std::size_t press = r.at("{\"event\":\"press\",\"index\":11}");
    std::vector<std::string> captions;
    // If the press was not printed, the loop has nothing to visit and the count below fails.
    // Captions set before the press are left out on purpose.
    for (std::size_t i = press; i < r.lines.size(); ++i)
        if (r.lines[i].rfind("{\"put\":\"Countdown.Caption\"", 0) == 0) captions.push_back(r.lines[i]);
    ASSERT_EQ(captions.size(), 5u);  // 3, 2, 1, 0, and 3 again on release
    EXPECT_EQ(captions[3], "{\"put\":\"Countdown.Caption\",\"value\":\"0\"}");
    // The fourth caption, "0", belongs to the end of the countdown, and the function is executed
    // in the tick at 3250 ms: the key's code is written two lines after the tick and the call with
    // the same number 1311 follows directly.
    const std::size_t last = r.at("{\"tick\":\"Timer\",\"t\":3250}");
    ASSERT_LT(last, r.lines.size());
    EXPECT_EQ(r.lines[last + 2], "{\"put\":\"Fußzeile.TasteCode\",\"index\":11,\"value\":1311}");
    EXPECT_EQ(r.lines[last + 3], "{\"call\":\"HostService.ExecuteFunction\",\"args\":[1311]}");
    EXPECT_GT(r.at("{\"event\":\"release\",\"index\":11}"), last);
}

TEST(Examples, TheIniFileEnablesKeys2And5ForMachine3WithTheirPictures) {
    Output r = example("machine3-keys.scenario");
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE(k);
        const bool enabled = k == 2 || k == 5;
        // Comparing with enabled checks both directions: keys 2 and 5 must be made visible, and
        // the other eight must not be. The code below is written for all ten, 1301 to 1310,
        // whether the key is visible or not.
        EXPECT_EQ(r.has("{\"put\":\"Fußzeile.TasteVisible\",\"index\":" + std::to_string(k) + ",\"value\":true}"), enabled);
        EXPECT_TRUE(r.has("{\"put\":\"Fußzeile.TasteCode\",\"index\":" + std::to_string(k) +
                          ",\"value\":" + std::to_string(1300 + k) + "}"));
    }
    // The file is Windows-1252; the picture name comes out as UTF-8.
    EXPECT_TRUE(r.has("{\"put\":\"Fußzeile.TastePicture\",\"index\":5,\"value\":\"Standard\\\\F_Lüften_1024.gif\"}"));
}

TEST(Examples, AMissingBackgroundPictureShowsAMessageAndLeavesThePanelBare) {
    Output r = example("missing-background.scenario");
    ASSERT_EQ(r.count("{\"msgbox\":"), 1u);
    // The iterator may be dereferenced because the count above has established that there is one
    // such line. The index is needed to look at the line that follows it.
    const std::size_t box = r.at(*std::find_if(r.lines.begin(), r.lines.end(),
                                               [](const std::string& l) { return l.rfind("{\"msgbox\":", 0) == 0; }));
    EXPECT_NE(r.lines[box].find("service_1024.bmp' can not be loaded !\"}"), std::string::npos) << r.lines[box];
    // After the message the picture is set to an empty name, directly and with nothing printed
    // between. No frame is drawn either, as the draw count below shows.
    EXPECT_EQ(r.lines[box + 1], "{\"put\":\"panel.Picture\",\"value\":\"\"}");
    EXPECT_EQ(r.count("{\"draw\":"), 0u);
}

TEST(Examples, OneAnimationCycleWipesEveryBubbleAndTheNextStepShowsThemAgain) {
    Output r = example("animation-cycle.scenario");
    EXPECT_EQ(r.count("{\"tick\":\"TimerLappen\""), 39u);
    std::size_t dumped = 0;
    while (dumped < r.lines.size() && r.lines[dumped].rfind("{\"dump\":", 0) != 0) ++dumped;
    // If no dump was printed, the loop above stops at the end; this check keeps the lines below
    // from reading beyond it.
    ASSERT_LT(dumped, r.lines.size());
    EXPECT_EQ(r.lines[dumped - 1].rfind("{\"put\":\"Lappen.", 0), 0u);  // the 38th step ran just before
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const std::string bubble = "SauberBlasen(" + std::to_string(i) + ")";
        const std::size_t at = r.lines[dumped].find("\"" + bubble + "\":{");
        ASSERT_NE(at, std::string::npos);
        // The text is cut from the bubble's name to the next closing brace, so a "Visible":false
        // that belongs to a later element cannot satisfy the check.
        EXPECT_NE(r.lines[dumped].substr(at, r.lines[dumped].find('}', at) - at).find("\"Visible\":false"),
                  std::string::npos);
        // The search starts at the dump, so a bubble shown earlier in the cycle does not count; it
        // has to be made visible again afterwards.
        EXPECT_LT(r.at("{\"put\":\"" + bubble + ".Visible\",\"value\":true}", dumped), r.lines.size());
    }
}

// A scenario in a folder of its own, with a tree inside it and one beside it whose
// name begins like the folder's.
class TraceFolder : public ::testing::Test {
protected:
    fs::path top, folder;

    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        top = fs::temp_directory_path() / ("sorvanel-trace-" + std::string(test->name()));
        folder = top / "run";
        // The full name of "run2" starts with the full name of "run". Comparing the two as plain
        // text would take the tree beside the folder for one inside it.
        for (const fs::path& tree : {folder / "tree" / "Sorvanel", top / "run2" / "Sorvanel"}) fs::create_directories(tree);
        std::ofstream(folder / "tree" / "Sorvanel" / "Sorvanel.ini") << "[Machine1]\r\n";
        std::ofstream(top / "run2" / "Sorvanel" / "Sorvanel.ini") << "[Machine1]\r\n";
    }
    void TearDown() override { fs::remove_all(top); }

    Output run(const std::string& text, bool absolute) {
        const fs::path file = folder / "names.scenario";
        std::ofstream(file, std::ios::binary) << text;
        std::vector<std::string_view> arguments;
        // The arguments hold views, so the name is kept in a local string that lives until trace
        // returns.
        const std::string name = file.string();
        if (absolute) arguments.push_back("--absolute-paths");
        arguments.push_back(name);
        return trace(arguments);
    }
};

TEST_F(TraceFolder, NamesAreWrittenAsTheScenarioGivesThem) {
    // The expected full names are built from the canonical path, because the temporary directory
    // may itself be reached through a symbolic link.
    const std::string full = fs::canonical(top).string();
    struct Case {
        const char* tree;
        bool absolute;
        std::string resolved;
    };
    // In the third row the name goes into tree, up to run, up again to the parent and then into
    // run2, so it must be shortened to "../run2" and come out just like the second row.
    const Case cases[] = {
        {"tree", false, "./tree/Sorvanel/Sorvanel.ini"},
        {"../run2", false, "../run2/Sorvanel/Sorvanel.ini"},  // beside the folder, not in it
        {"./tree/../../run2", false, "../run2/Sorvanel/Sorvanel.ini"},
        {"tree", true, full + "/run/tree/Sorvanel/Sorvanel.ini"},
        {"../run2", true, full + "/run2/Sorvanel/Sorvanel.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tree) + (c.absolute ? " with --absolute-paths" : ""));
        Output r = run("tree " + std::string(c.tree) + "\ncreate\nshow\n", c.absolute);
        ASSERT_EQ(r.status, 0) << r.errors;
        EXPECT_TRUE(r.has("{\"call\":\"HostService.ResolveFileName\",\"args\":[\"Sorvanel\\\\Sorvanel.ini\"],"
                          "\"result\":\"" + c.resolved + "\"}"));
    }
    // A tree given by its full name stays full.
    Output r = run("tree " + full + "/run2\ncreate\nshow\n", false);
    EXPECT_TRUE(r.has("{\"call\":\"HostService.ResolveFileName\",\"args\":[\"Sorvanel\\\\Sorvanel.ini\"],"
                      "\"result\":\"" + full + "/run2/Sorvanel/Sorvanel.ini\"}"));
}

TEST_F(ScenarioFile, ARefusedScenarioRunsNothingAndNamesEachBadLine) {
    Output r = run("create\nfrob\ncall Rahmen 1 2 3 40000\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.lines.empty());
    const std::string name = file.string();
    EXPECT_NE(r.errors.find(name + ":2: unknown directive 'frob'\n"), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find(name + ":3: the fourth value of Rahmen"), std::string::npos) << r.errors;
}

TEST_F(ScenarioFile, AMissingFileOrBadArgumentsAreRefused) {
    EXPECT_EQ(trace({}).status, 2);
    EXPECT_EQ(trace({"a", "b"}).status, 2);
    // The argument count is right here, so this refusal comes from reading the file, and its
    // message names the path.
    Output missing = trace({"/nonexistent/x.scenario"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.errors.find("/nonexistent/x.scenario: cannot read"), std::string::npos);
}

TEST_F(ScenarioFile, SetUpDirectivesReachTheHost) {
    Output r = run("exe Other\ntwips 12 12\nparam parameter<.aufloesung> = 800\nset Überschrift.Alignment = 1\n"
                "create\ndump\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(r.has("{\"call\":\"ParameterService.SetParameter\",\"args\":[\"Ch-1.intern<.ocxname>\",\"Other\"],"
                      "\"result\":0}"));
    const std::string& dump = r.lines.back();
    EXPECT_NE(dump.find("\"TwipsPerPixelX\":12,"), std::string::npos);
    EXPECT_NE(dump.find("\"Resolution\":800,"), std::string::npos);
    EXPECT_NE(dump.find("\"Überschrift\":{"), std::string::npos);
    // The search for the alignment begins at the element's own entry, so an equal setting printed
    // before it in the dump is not taken for this one.
    EXPECT_NE(dump.find("\"Alignment\":1", dump.find("\"Überschrift\":{")), std::string::npos);
}

TEST_F(ScenarioFile, AFailedCallIsPrintedWithItsNumberAndReported) {
    Output r = run("param Ch-1.intern<.aktuelle_maschine> = 2\ncreate\nfail call HostService.ExecuteFunction 1 70\n"
                "press 11\nwait 3000\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    // Machine 2 and key 11 give 1211, where the machine 3 example has 1300 plus the key number.
    // The rule fails the first such call with number 70, and the two lines after it must be the
    // creation of the messenger and the report carrying that same 70.
    const std::size_t call = r.at("{\"call\":\"HostService.ExecuteFunction\",\"args\":[1211],\"failed\":70}");
    ASSERT_LT(call, r.lines.size());
    EXPECT_EQ(r.lines[call + 1], "{\"create\":\"ErrorMessenger\"}");
    EXPECT_EQ(r.lines[call + 2].rfind("{\"call\":\"ErrorMessenger.ErrMessage\",\"args\":[70,", 0), 0u) << r.lines[call + 2];
    EXPECT_NE(r.lines[call + 2].find("\"Timer_Timer\",true]"), std::string::npos) << r.lines[call + 2];
}

// The times of one timer's ticks in a trace.
std::vector<std::int64_t> tickTimes(const Output& r, const std::string& timer) {
    const std::string prefix = "{\"tick\":\"" + timer + "\",\"t\":";
    std::vector<std::int64_t> times;
    for (const std::string& l : r.lines)
        if (l.rfind(prefix, 0) == 0) times.push_back(std::stoll(l.substr(prefix.size())));
    return times;
}

TEST_F(ScenarioFile, TimersTickAsTheirStoredSettingsSayFromTheStart) {
    struct Case {
        const char* timer;
        int interval;
        bool enabled;
        bool pressAt500;  // key 11 enables the countdown timer at 500 ms
        std::size_t ticks;
        // Left at 0 and not compared when no tick is expected.
        std::int64_t first, last;
    };
    // An interval of 0 or less gives no tick even when the timer is enabled. Otherwise the count
    // is the running time divided by the interval, rounded down: 2500 / 1000 gives 2 ticks, the
    // last at 2000. A timer enabled at 500 ms has 2000 ms left, so an interval of 250 gives 8
    // ticks, from 750 to 2500.
    const Case cases[] = {
        // Over 2500 ms from the panel's creation.
        {"TimerLappen", -10, true, false, 0, 0, 0},
        {"TimerLappen", 0, true, false, 0, 0, 0},
        {"TimerLappen", 1, true, false, 2500, 1, 2500},
        {"TimerLappen", 100, true, false, 25, 100, 2500},
        {"TimerLappen", 1000, true, false, 2, 1000, 2000},
        {"TimerLappen", -10, false, false, 0, 0, 0},
        {"TimerLappen", 0, false, false, 0, 0, 0},
        {"TimerLappen", 1, false, false, 0, 0, 0},
        {"TimerLappen", 100, false, false, 0, 0, 0},
        {"TimerLappen", 1000, false, false, 0, 0, 0},
        // Enabled at run time: the first tick one interval later.
        {"Timer", 1000, false, true, 2, 1500, 2500},
        {"Timer", 250, false, true, 8, 750, 2500},
        {"Timer", 0, false, true, 0, 0, 0},
        {"Timer", -10, false, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string settings = "set " + std::string(c.timer) + ".Interval = " + std::to_string(c.interval) +
                                     "\nset " + c.timer + ".Enabled = " + (c.enabled ? "true" : "false") + "\n";
        SCOPED_TRACE(settings + (c.pressAt500 ? "press 11 at 500 ms" : ""));
        // Both forms run for 2500 ms in all, so the table's times can be read on one clock. The
        // settings come before the create, as a set line is refused when no create follows it.
        Output r = run(settings + "create\n" + (c.pressAt500 ? "wait 500\npress 11\nwait 2000\n" : "wait 2500\n"));
        ASSERT_EQ(r.status, 0) << r.errors;
        const std::vector<std::int64_t> times = tickTimes(r, c.timer);
        ASSERT_EQ(times.size(), c.ticks);
        if (times.empty()) continue;
        EXPECT_EQ(times.front(), c.first);
        EXPECT_EQ(times.back(), c.last);
        // The search looks for a neighbouring pair whose first time is greater than or equal to
        // the second. Finding none means that the times strictly increase.
        EXPECT_TRUE(std::adjacent_find(times.begin(), times.end(), std::greater_equal<>()) == times.end())
            << "the clock went back or stood still";
    }
}

TEST_F(ScenarioFile, ADumpAfterATeardownShowsThePanelAsItWasLeftAndTheModuleAsItIsNow) {
    // Panel 1 is gone before the failure rule is given, so the one failed put happens in panel 2
    // during the wait. The dump of panel 1 must still count it, because the report count is shared
    // by the panels, while the timer state is that of panel 1 alone.
    Output r = run("param Ch-1.intern<.aktuelle_maschine> = 4\ncreate\nterminate\ncreate\n"
                   "fail put Lappen.Left\nwait 100\npanel 1\ndump\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    const std::string& dump = r.lines.back();
    EXPECT_NE(dump.find("\"MachineNumber\":4"), std::string::npos) << dump;
    // The teardown stopped both timers; the failure came later, from the second panel.
    EXPECT_NE(dump.find("\"TimerLappen\":{\"Enabled\":false"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"ErrorReporter\":{\"ReportCount\":1,"), std::string::npos) << dump;
}

TEST_F(ScenarioFile, ATerminatedPanelTicksNoMoreWhileTheOtherGoesOn) {
    Output r = run("create\nfail put TimerLappen.Enabled\ncreate\nterminate\nwait 100\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    // The second panel's teardown could not stop its animation timer; the container destroyed it all the same.
    EXPECT_EQ(r.count("{\"tick\":\"TimerLappen\",\"t\":100}"), 1u);
}

}  // namespace
}  // namespace sorvanel::trace
