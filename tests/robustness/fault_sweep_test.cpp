// One scenario, run once for every fallible operation it makes, with that one failing.
// The panel must go on: the failure reported once where its statement is, and a panel
// that animates and fires the exit function afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "automation/conversions.h"
#include "automation/failure.h"
#include "cycle_rules.h"
#include "headless/headless.h"

using namespace sorvanel;

namespace {

constexpr int Machine = 3;
constexpr std::int16_t ExitKey = 11;

struct Op {
    Verb verb;
    std::string target;
    std::string phase;
    std::string parameter;  // the name a parameter call asked for
};

// Where the failure of an operation must end up.
struct Holder {
    enum Kind { Procedure, Nobody, LastResort } kind;
    std::string procedure;
};

bool startsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

bool isPlacementMember(const std::string& target) {
    if (startsWith(target, "panel.")) return false;
    for (std::string_view m : {".Height", ".Left", ".Top", ".Width", ".Font.Size", ".FontClass", ".Alignment"})
        if (target.size() > m.size() && target.compare(target.size() - m.size(), m.size(), m) == 0) return true;
    return false;
}

// The procedure whose statement holds each operation of the scenario, and the few
// operations whose failure no procedure reports.
Holder holderOf(const Op& op) {
    auto in = [](const char* procedure) { return Holder{Holder::Procedure, procedure}; };
    // The messenger's own failures cannot be reported to it; closing it is silent.
    if (startsWith(op.target, "ErrorMessenger"))
        return op.target == "ErrorMessenger.CloseMe" ? Holder{Holder::Nobody, {}} : Holder{Holder::LastResort, {}};
    if (op.phase == "create") {
        if (op.target == "App.EXEName") return in("HoleOCXNamen");
        if (startsWith(op.target, "Screen.")) return in("HoleAufloesung");
        if (op.target == "ParameterService.GetParameter" &&
            (op.parameter == param::Resolution || op.parameter == param::Arabic))
            return in("HoleAufloesung");
        // HoleBild loads the background picture under the silent regime; the host service is first needed there.
        if (op.target == "HostService" || op.target == "HostService.ResolveFileName" || op.target == "picture.load" ||
            op.target == "MsgBox")
            return {Holder::Nobody, {}};
        // Start-up reaches each element; PosObjekt reads and writes its placement.
        if ((op.verb == Verb::Get || op.verb == Verb::Put) && isPlacementMember(op.target)) return in("PosObjekt");
        return in("UserControl_Initialize");
    }
    if (op.phase == "show") {
        if (op.target == "HostService.ResolveFileName") return in("OpenIni");
        // A file that cannot be opened takes the open-failure path, which reports nothing.
        if (op.target == "file.open") return {Holder::Nobody, {}};
        // OpenIni does not trap its reading: a read failure counts against the show's statement.
        return in("UserControl_Show");
    }
    static const std::map<std::string, const char*> byPhase = {
        {"cycle", "ZeichneLappen"},          {"press", "Fußzeile_TasteMouseDown"},
        {"countdown", "Timer_Timer"},        {"release", "Fußzeile_TasteMouseUP"},
        {"Rahmen", "Rahmen"},                {"teardown", "UserControl_Terminate"},
    };
    return in(byPhase.at(op.phase));
}

// The component a fault of the platform names as its source.
std::string sourceOf(const std::string& target) {
    for (const char* host : {"ParameterService", "HostService", "ErrorMessenger"})
        if (startsWith(target, host)) return host;
    return "Sorvanel";
}

using Signature = std::tuple<std::string, double, std::string, std::string>;  // procedure, number, source, description
Signature signature(const Report& r) { return {r.procedure, r.number, r.source, r.description}; }
Signature signature(const std::string& procedure, std::int32_t number, const std::string& source) {
    return {procedure, number, source, describe(number)};
}

class FaultSweep : public ::testing::Test {
protected:
    static HostSetup host() {
        HostSetup setup;
        setup.tree.emplace(SORVANEL_SAMPLE_TREE);
        setup.parameters[param::CurrentMachine] = std::int32_t{Machine};
        setup.parameters[param::Resolution] = std::int32_t{1024};
        setup.parameters[param::Arabic] = true;
        setup.parameters[param::BackgroundPicture] = true;
        return setup;
    }

    // Start-up, a show, a whole cycle and the reset after it, the exit key held until the
    // function fires, its release, and a host's Rahmen whose Y2 is too low for two strokes.
    static void scenario(HeadlessProcess& p, std::string& phase) {
        phase = "create";
        p.create();
        phase = "show";
        p.show();
        phase = "cycle";
        p.wait(39 * 100);
        phase = "press";
        p.press(ExitKey);
        phase = "countdown";
        p.wait(3000);
        phase = "release";
        p.release(ExitKey);
        phase = "Rahmen";
        p.callRahmen(std::int16_t{0}, 1720.0f, 15360.0f, std::int16_t{-32768});
    }

    // The operations of the scenario and its teardown, with the reports it makes without any fault.
    struct Baseline {
        std::vector<Op> ops;
        std::vector<Report> reports;
        std::size_t counted = 0;  // as the fault plan counts them
    };
    static Baseline baseline() {
        Baseline b;
        HeadlessProcess p(host());
        std::string phase;
        p.faults.setOnCheck([&](Verb verb, std::string_view target) {
            b.ops.push_back({verb, std::string(target), phase, {}});
            // A parameter call is logged right after its check, with the name it asked for.
            if (target == "ParameterService.GetParameter") pendingParameter_ = b.ops.size() - 1;
        });
        p.log.onAdd = [&](const Effect& e) {
            if (pendingParameter_ && e.kind == Effect::Kind::Call && e.target == "ParameterService.GetParameter") {
                b.ops[*pendingParameter_].parameter = toText(e.args.at(0));
                pendingParameter_.reset();
            }
        };
        scenario(p, phase);
        phase = "teardown";
        p.terminate();
        b.reports = p.platform.reports;
        b.counted = p.faults.operations();
        return b;
    }

    // After a release the cycle goes on; within two cycles it has reset and every step is one it allows.
    static void expectAnimates(HeadlessProcess& p, const std::string& when) {
        p.release(ExitKey);
        const bench::CycleRules rules(p.module.screen.FactorX, p.module.screen.FactorY);
        bool reset = false;
        int steps = 0;
        for (int tick = 0; tick < 2 * 39; ++tick) {
            const std::int16_t before = p.panel().WipeAngle;
            p.wait(100);
            ASSERT_NE(p.panel().WipeAngle, before) << when << ": the cloth stopped at tick " << tick;
            reset = reset || p.panel().WipeAngle == bench::CycleRules::FirstAngle;
            if (!reset) continue;
            ++steps;
            const std::string wrong = rules.check(p.panel(), p.container(), true);
            ASSERT_EQ(wrong, "") << when << ", tick " << tick;
        }
        EXPECT_GE(steps, 39) << when;
    }

    static void expectFires(HeadlessProcess& p, const std::string& when) {
        const std::size_t before = p.platform.executed.size();
        p.press(ExitKey);
        p.wait(3000);
        ASSERT_EQ(p.platform.executed.size(), before + 1) << when;
        EXPECT_EQ(p.platform.executed.back(), p.panel().MachineNumber * 100 + 1011) << when;
        p.release(ExitKey);
    }

    static inline std::optional<std::size_t> pendingParameter_;
};

TEST_F(FaultSweep, EveryOperationMayFailAndThePanelGoesOn) {
    const Baseline base = baseline();
    ASSERT_EQ(base.ops.size(), base.counted);
    ASSERT_GT(base.ops.size(), 300u);
    // The host's Rahmen overflows twice on its own, so the messenger is in the sweep too.
    ASSERT_EQ(base.reports.size(), 2u);

    // Without the screen's twips per pixel every rescaled extent on that axis divides by zero.
    auto rescaleReads = [&](std::initializer_list<const char*> members) {
        return std::count_if(base.ops.begin(), base.ops.end(), [&](const Op& op) {
            if (op.phase != "create" || op.verb != Verb::Get) return false;
            for (const char* m : members)
                if (op.target.ends_with(m)) return true;
            return false;
        });
    };
    const auto rescaledX = rescaleReads({".Left", ".Width"}), rescaledY = rescaleReads({".Height", ".Top"});

    std::map<std::string, int> swept;  // holder -> operations
    for (std::size_t n = 1; n <= base.ops.size(); ++n) {
        const Op& op = base.ops[n - 1];
        const Holder holder = holderOf(op);
        const std::string what = "operation " + std::to_string(n) + " (" + std::string(verbName(op.verb)) + " " +
                                 op.target + " in " + op.phase + ")";
        SCOPED_TRACE(what);
        ++swept[holder.kind == Holder::Procedure ? holder.procedure : holder.kind == Holder::Nobody ? "(nobody)" : "(last resort)"];

        HeadlessProcess p(host());
        std::string phase;
        std::optional<Op> failed;
        p.faults.setOnCheck([&](Verb verb, std::string_view target) {
            if (p.faults.operations() + 1 == n) failed = Op{verb, std::string(target), phase, {}};
        });
        p.faults.failOperation(n);
        try {
            scenario(p, phase);
            const bool before = p.faults.operations() >= n;
            if (before) {
                p.faults.clear();
                expectAnimates(p, "the same panel");
                expectFires(p, "the same panel");
            }
            phase = "teardown";
            p.terminate();
            p.faults.clear();
        } catch (const std::exception& e) {
            FAIL() << "the run did not end normally: " << e.what();
        }
        ASSERT_TRUE(failed) << "the run took another way: the operation never came";
        ASSERT_EQ(failed->verb, op.verb) << "the run took another way";
        ASSERT_EQ(failed->target, op.target) << "the run took another way";

        const std::int32_t number = FaultPlan::defaultNumber(op.verb, op.target);
        std::multiset<Signature> expected, actual;
        for (const Report& r : base.reports) expected.insert(signature(r));
        for (const Report& r : p.platform.reports) actual.insert(signature(r));
        const auto lastResort = p.log.of(Effect::Kind::LastResort);

        if (holder.kind == Holder::LastResort) {
            // One report was not delivered: the last resort names it and the failure that lost it.
            ASSERT_EQ(lastResort.size(), 1u);
            EXPECT_TRUE(startsWith(lastResort[0].text, "report not delivered (" + std::to_string(number) + " " +
                                                           describe(number) + "): "))
                << lastResort[0].text;
            EXPECT_TRUE(lastResort[0].text.ends_with(" in Rahmen")) << lastResort[0].text;
            expected.erase(expected.find(signature("Rahmen", err::Overflow, "Sorvanel")));
        } else {
            EXPECT_TRUE(lastResort.empty()) << lastResort[0].text;
        }
        if (holder.kind == Holder::Procedure) {
            expected.insert(signature(holder.procedure, number, sourceOf(op.target)));
            if (op.target == "Screen.TwipsPerPixelX")
                for (int i = 0; i < rescaledX; ++i) expected.insert(signature("PosObjekt", err::DivisionByZero, "Sorvanel"));
            if (op.target == "Screen.TwipsPerPixelY")
                for (int i = 0; i < rescaledY; ++i) expected.insert(signature("PosObjekt", err::DivisionByZero, "Sorvanel"));
            // Without the module's name the INI file's name is "\.ini", which would leave the host's tree.
            if (op.target == "App.EXEName")
                expected.insert(signature("OpenIni", err::PathFileAccessError, "HostService"));
        }
        EXPECT_EQ(actual, expected);
        for (std::size_t i = 0; i < p.platform.reports.size(); ++i)
            EXPECT_EQ(p.platform.reports[i].firstReport, i == 0) << "report " << i;

        // The process can still host a panel that shows its keys, animates and fires.
        const std::size_t reportsBefore = p.platform.reports.size();
        p.create();
        p.show();
        EXPECT_TRUE(p.container().model({ElementName::Fußzeile}).keyVisible(2));
        EXPECT_EQ(p.container().model({ElementName::Fußzeile}).keyPicture(5), "Footer\\F05.gif");
        expectAnimates(p, "a new panel");
        expectFires(p, "a new panel");
        EXPECT_EQ(p.platform.executed.back(), Machine * 100 + 1011);
        p.terminate();
        EXPECT_EQ(p.platform.reports.size(), reportsBefore) << "the new panel reported";
        if (::testing::Test::HasFailure()) break;
    }
    // The sweep reached every kind of holder.
    if (HasFailure()) return;
    for (const char* holder : {"(nobody)", "(last resort)", "HoleOCXNamen", "HoleAufloesung", "PosObjekt", "OpenIni",
                               "UserControl_Initialize", "UserControl_Show", "ZeichneLappen", "Fußzeile_TasteMouseDown",
                               "Timer_Timer", "Fußzeile_TasteMouseUP", "Rahmen", "UserControl_Terminate"})
        EXPECT_GT(swept[holder], 0) << holder;
}

}  // namespace
