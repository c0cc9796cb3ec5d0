#pragma once

#include <array>
#include <cstdint>

#include "panel/element_table.h"

namespace sorvanel {

// The panel's two timers in the order a platform keeps one slot for each: TimerLappen, Timer.
inline constexpr std::array<ElementName, 2> PanelTimers = {ElementName::TimerLappen, ElementName::Timer};
constexpr int timerSlot(ElementName timer) { return timer == ElementName::TimerLappen ? 0 : 1; }

// How a platform's timer follows its element, the same on every platform: it runs while the
// element is enabled with an interval above 0 (an interval of 0 would tick for ever at one
// instant); its first tick comes one interval after it was enabled or its interval changed;
// enabling a timer that runs already, or writing the interval it has, keeps its phase.
class TimerRule {
public:
    enum class Change : std::uint8_t { None, Start, Stop };

    // What the platform's timer does after the element's Enabled or Interval was written, or
    // when the timers begin to run: Start (again, from now) with interval(), Stop, or nothing.
    Change follow(bool enabled, std::int32_t interval) {
        if (!enabled || interval <= 0) {
            if (!running_) return Change::None;
            running_ = false;
            return Change::Stop;
        }
        if (running_ && interval == interval_) return Change::None;
        running_ = true;
        interval_ = interval;
        return Change::Start;
    }

    // The platform stopped the timer itself, as at teardown.
    void stopped() { running_ = false; }

    bool running() const { return running_; }
    std::int32_t interval() const { return interval_; }

private:
    bool running_ = false;
    std::int32_t interval_ = 0;
};

}  // namespace sorvanel
