// The headless platform's quiet path: while nothing records and no fault is armed, its
// containers take their hooks off the elements. Whatever switches a hook on again
// mid-run must meet the panel exactly where a process that was never quiet meets it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "headless/headless.h"

namespace sorvanel {
namespace {

// Two panels, so that every container of the process has to follow the switches.
HeadlessProcess& started(HeadlessProcess& p) {
    p.setup.parameters[param::CurrentMachine] = std::int32_t{3};
    p.setup.parameters[param::Resolution] = std::int32_t{1024};
    p.create();
    p.create();
    return p;
}

std::vector<std::string> reportsOf(const HeadlessProcess& p) {
    std::vector<std::string> out;
    for (const Report& r : p.platform.reports)
        out.push_back(r.procedure + " " + r.numberAsWritten + " " + r.source + ": " + r.description);
    return out;
}

std::string stateOf(HeadlessProcess& p) {
    std::string out;
    for (int n = 1; n <= 2; ++n) {
        p.select(n);
        out += p.dumpJson() + "\n";
    }
    return out;
}

std::vector<std::string> effectsSince(const HeadlessProcess& p, std::size_t first) {
    std::vector<std::string> out;
    for (std::size_t i = first; i < p.log.size(); ++i) out.push_back(p.log.effects()[i].toJson());
    return out;
}

using Operations = std::vector<std::string>;

TEST(QuietPath, WhatSwitchesItOffMidRunSeesThePanelAsANeverQuietProcessDoes) {
    // While quiet, the exit key is held until its function fires: the timers' elements start
    // and stop it. Then each case switches 1.3 s after the release and again every 1.4 s,
    // between two panels' ticks, so that the cycle's reset and every bubble's wipe come
    // after a switch.
    struct Case {
        const char* what;
        std::vector<std::function<void(HeadlessProcess&, Operations&)>> switches;
    };
    auto rule = [](Verb verb, const char* target, int count = 1) {
        return [=](HeadlessProcess& p, Operations&) { p.faults.add({verb, target, 0, count}); };
    };
    auto clear = [](HeadlessProcess& p, Operations&) { p.faults.clear(); };
    auto failNext = [](std::size_t n) { return [=](HeadlessProcess& p, Operations&) { p.faults.failOperation(n); }; };
    auto record = [](bool on) { return [=](HeadlessProcess& p, Operations&) { p.log.setRecording(on); }; };
    auto watch = [](HeadlessProcess& p, Operations& seen) {
        p.faults.setOnCheck([&seen](Verb verb, std::string_view target) {
            seen.push_back(std::string(verbName(verb)) + " " + std::string(target));
        });
    };
    auto unwatch = [](HeadlessProcess& p, Operations&) { p.faults.setOnCheck(nullptr); };
    const Case cases[] = {
        {"a write of the cloth fails", {rule(Verb::Put, "Lappen.Left")}},
        {"every write of a bubble's visibility fails", {rule(Verb::Put, "SauberBlasen(3).Visible", -1)}},
        {"a reach of the cloth fails", {rule(Verb::Reach, "Lappen", 3)}},
        {"a rule, taken back, then armed again",
         {rule(Verb::Put, "Lappen.Top", -1), clear, rule(Verb::Put, "Lappen.Top", -1)}},
        {"the next operation fails", {failNext(1)}},
        {"the fifth operation from now fails, then the second", {failNext(5), clear, failNext(2)}},
        {"a check callback, taken back, then set again", {watch, unwatch, watch}},
        {"recording, switched off, then on again", {record(true), record(false), record(true)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessProcess quiet, loud;
        quiet.log.setRecording(false);
        started(quiet);
        started(loud);
        Operations quietSeen, loudSeen;
        for (HeadlessProcess* p : {&quiet, &loud}) {
            p->wait(700);
            p->press(11);
            p->wait(3100);
            p->release(11);
            p->wait(1300);
        }
        for (std::size_t s = 0; s < c.switches.size(); ++s) {
            SCOPED_TRACE("after switch " + std::to_string(s + 1));
            const std::size_t quietFrom = quiet.log.size(), loudFrom = loud.log.size();
            c.switches[s](quiet, quietSeen);
            c.switches[s](loud, loudSeen);
            loud.log.setRecording(true);  // the switch to recording off leaves it on: never quiet
            quiet.wait(1400);
            loud.wait(1400);
            EXPECT_EQ(quiet.platform.executed, loud.platform.executed);
            EXPECT_EQ(reportsOf(quiet), reportsOf(loud));
            EXPECT_EQ(stateOf(quiet), stateOf(loud));
            EXPECT_EQ(quietSeen, loudSeen);
            EXPECT_EQ(quiet.faults.operations(), loud.faults.operations());
            if (quiet.log.recording()) {
                const auto effects = effectsSince(quiet, quietFrom);
                EXPECT_EQ(effects, effectsSince(loud, loudFrom));
                // Each tick of each panel moves its cloth.
                auto count = [&](const std::string& start) {
                    return std::count_if(effects.begin(), effects.end(),
                                         [&](const std::string& e) { return e.starts_with(start); });
                };
                EXPECT_EQ(count("{\"put\":\"Lappen.Left\""), 28);
                EXPECT_EQ(count("{\"tick\":\"TimerLappen\""), 28);
            }
        }
        EXPECT_TRUE(!quiet.platform.reports.empty() || !quietSeen.empty() || quiet.log.size() > 0)
            << "the case switches on nothing that shows";
    }
}

}  // namespace
}  // namespace sorvanel
