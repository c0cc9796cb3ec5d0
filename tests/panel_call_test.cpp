// A call into a panel that its container lets go from inside a callback: the rest of the
// call does nothing, and the calls around it go on.
#include "fixture.h"

#include "errors/reporting.h"
#include "ini/mservice.h"
#include "panel/panel_call.h"

using namespace sorvanel;
using sorvanel::testing::PanelTest;
using sorvanel::testing::TempFolder;

namespace {

class LetGo : public PanelTest {
protected:
    // The host lets the panel of flag go inside the messenger's report number n, counted from now.
    void letGoAtReport(int n, bool& flag) {
        int seen = 0;
        process.log.onAdd = [&flag, n, seen](const Effect& e) mutable {
            if (e.kind == Effect::Kind::Call && e.target == "ErrorMessenger.ErrMessage" && ++seen == n) flag = true;
        };
    }
    std::size_t strokes() const { return process.log.of(Effect::Kind::Draw).size(); }
};

TEST_F(LetGo, RahmenLetGoAtItsFirstReportDrawsAndReportsNothingMoreAndTheNextCallRunsWhole) {
    process.create();
    process.log.clear();
    bool letGo = false;
    letGoAtReport(1, letGo);
    {
        PanelCall call(process.module, letGo);
        // The top band is drawn, the bottom band's inset overflows: two reports in a whole call.
        process.callRahmen(std::int16_t{0}, 100, 19200, -32768);
    }
    EXPECT_EQ(strokes(), 1u);
    EXPECT_EQ(reported(), std::vector<std::string>{"Rahmen"});

    process.log.clear();
    process.log.onAdd = nullptr;
    bool running = false;
    {
        PanelCall call(process.module, running);
        process.callRahmen(std::int16_t{0}, 100, 19200, -32768);
    }
    EXPECT_EQ(strokes(), 4u);
    EXPECT_EQ(reported(), (std::vector<std::string>{"Rahmen", "Rahmen", "Rahmen"}));
}

TEST_F(LetGo, OnlyTheCallOfThePanelLetGoStopsAndTheOtherGoesOnWhenItsTurnComes) {
    // A panel's call (outer) whose callback calls another panel (inner); the host lets one of
    // them go in the inner call's first report.
    struct Case {
        const char* what;
        bool outerLetGo;
        int innerRan, outerRan;  // statements run after the report
    } cases[] = {
        {"the inner panel let go", false, 0, 1},
        {"the outer panel let go", true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool outerFlag = false, innerFlag = false;
        letGoAtReport(1, c.outerLetGo ? outerFlag : innerFlag);
        int innerRan = 0, outerRan = 0;
        {
            PanelCall outer(process.module, outerFlag);
            Reporting outerProc(process.module, "Timer_Timer");
            {
                PanelCall inner(process.module, innerFlag);
                Reporting innerProc(process.module, "Rahmen");
                innerProc.statement([] { throw failure(err::Overflow); });
                innerProc.statement([&] { ++innerRan; });
                // A module's procedure that the panel's runs stops with it.
                Reporting module(process.module, "PosObjekt");
                module.statement([&] { ++innerRan; });
                if (module.condition([&] { return ++innerRan > 0; })) module.statement([&] { ++innerRan; });
                if (module.selector([&] { return ++innerRan; })) module.statement([&] { ++innerRan; });
                innerProc.statement([] { throw failure(err::Overflow); });
            }
            outerProc.statement([&] { ++outerRan; });
            outerProc.statement([] { throw failure(err::Overflow); });
        }
        EXPECT_EQ(innerRan > 0, c.innerRan > 0) << innerRan;
        EXPECT_EQ(outerRan, c.outerRan);
        // The first report, then the second of the one that went on.
        EXPECT_EQ(reports().size(), 2u);
        process.platform.reports.clear();
        process.log.onAdd = nullptr;
    }
    EXPECT_EQ(process.module.callEnded, nullptr);
}

class LetGoInAShow : public LetGo {
protected:
    void SetUp() override {
        process.setup.tree.emplace(tree.path);
        tree.write("Sorvanel/Sorvanel.ini", "[Machine3]\r\nF2=TRUE\r\n[Footer]\r\nF2=Footer\\F02.gif\r\n");
        parameter(param::CurrentMachine, 3);
        process.create();
    }
    TempFolder tree{"letgo"};
};

TEST_F(LetGoInAShow, AShowLetGoInItsFirstReportWritesNoKeyAndLeavesTheIniFileAsItFoundIt) {
    process.log.clear();
    fail(Verb::Call, "HostService.ResolveFileName");
    bool letGo = false;
    letGoAtReport(1, letGo);
    {
        PanelCall call(process.module, letGo);
        process.show();
    }
    EXPECT_EQ(reported(), std::vector<std::string>{"OpenIni"});
    EXPECT_TRUE(process.log.of(Effect::Kind::Put, "Fußzeile.TasteCode").empty());
    EXPECT_FALSE(process.module.ini.IsOpen);

    // The next show reads the file afresh.
    process.log.onAdd = nullptr;
    bool running = false;
    {
        PanelCall call(process.module, running);
        process.show();
    }
    EXPECT_EQ(process.container().model({ElementName::Fußzeile}).keyPicture(2), "Footer\\F02.gif");
    EXPECT_FALSE(process.module.ini.IsOpen);

    // A call let go while the show of another call has the file open leaves it to that show.
    OpenIni(process.module, "Sorvanel\\Sorvanel.ini", true, false);
    letGo = false;
    letGoAtReport(1, letGo);
    {
        PanelCall call(process.module, letGo);
        Reporting proc(process.module, "Rahmen");
        proc.statement([] { throw failure(err::Overflow); });
    }
    EXPECT_TRUE(process.module.ini.IsOpen);
    CloseIni(process.module);
}

}  // namespace
