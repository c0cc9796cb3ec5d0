#pragma once

// The same writes of the animation timer's Enabled and Interval for every platform's test,
// and the tick times they give: the headless clock's are the reference.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "headless/headless.h"

namespace sorvanel::testing {

struct TimerWrite {
    std::int64_t at;  // ms after the panel's timers began to run
    Member member;    // Enabled or Interval of TimerLappen
    Variant value;
};

struct TimerCase {
    std::string name;
    std::vector<TimerWrite> writes;
};

// Over this long.
inline constexpr std::int64_t TimerHorizon = 1000;

// Intervals −10, 0, 1, 100 and 1000, enabled or not from the start, then at 250 ms nothing,
// the timer enabled again, a new interval, or the timer stopped and enabled again at 450.
inline std::vector<TimerCase> timerCases() {
    std::vector<TimerCase> cases;
    for (std::int32_t interval : {-10, 0, 1, 100, 1000})
        for (bool enabled : {true, false})
            for (int then = 0; then < 4; ++then) {
                TimerCase c;
                c.name = "interval " + std::to_string(interval) + (enabled ? ", enabled" : ", disabled");
                c.writes = {{0, Member::Interval, Variant(interval)}, {0, Member::Enabled, Variant(Boolean{enabled})}};
                switch (then) {
                case 1:
                    c.name += ", enabled again at 250";
                    c.writes.push_back({250, Member::Enabled, Variant(Boolean{true})});
                    break;
                case 2:
                    c.name += ", interval 300 at 250";
                    c.writes.push_back({250, Member::Interval, Variant(std::int32_t{300})});
                    break;
                case 3:
                    c.name += ", stopped at 250 and enabled at 450";
                    c.writes.push_back({250, Member::Enabled, Variant(Boolean{false})});
                    c.writes.push_back({450, Member::Enabled, Variant(Boolean{true})});
                    break;
                default: break;
                }
                cases.push_back(std::move(c));
            }
    return cases;
}

// What a platform did to its timer: started it (again) with an interval, or stopped it (0).
struct TimerCall {
    std::int64_t at;
    std::int32_t interval;
};

// The ticks of a timer told so: each start ticks every interval from its time on, a tick due
// at the time of the next call coming before that call.
inline std::vector<std::int64_t> ticksOf(const std::vector<TimerCall>& calls, std::int64_t horizon = TimerHorizon) {
    std::vector<std::int64_t> ticks;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].interval <= 0) continue;
        const std::int64_t until = i + 1 < calls.size() ? calls[i + 1].at : horizon;
        for (std::int64_t t = calls[i].at + calls[i].interval; t <= std::min(until, horizon); t += calls[i].interval)
            ticks.push_back(t);
    }
    return ticks;
}

// The reference: the headless clock's ticks of TimerLappen for the case's writes.
inline std::vector<std::int64_t> headlessTicks(const TimerCase& c) {
    HeadlessProcess p;
    p.log.setRecording(false);
    p.create();
    std::int64_t now = 0;
    const auto advance = [&](std::int64_t to) {
        if (to > now) p.wait(to - now);
        now = to;
    };
    std::vector<std::int64_t> ticks;
    p.log.setRecording(true);
    for (const TimerWrite& w : c.writes) {
        advance(w.at);
        p.container().model({ElementName::TimerLappen}).assign(w.member, -1, w.value);
    }
    advance(TimerHorizon);
    for (const Effect& e : p.log.of(Effect::Kind::Tick, "TimerLappen")) ticks.push_back(e.time);
    return ticks;
}

}  // namespace sorvanel::testing
