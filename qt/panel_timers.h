#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include <QTimer>

#include "panel/element_table.h"

namespace sorvanel::qt {

// The panel's timers TimerLappen and Timer on Qt's timers, for every Qt platform: each starts
// and stops as the panel's scene says, by the one timer rule.
class PanelTimers {
public:
    explicit PanelTimers(std::function<void(ElementName)> fired);
    ~PanelTimers() { stop(); }
    PanelTimers(const PanelTimers&) = delete;
    PanelTimers& operator=(const PanelTimers&) = delete;

    // Ticks every interval ms from now on, restarted where it ran.
    void start(ElementName timer, std::int32_t interval);
    void stop(ElementName timer);
    void stop();

    // Told of every start (with its interval) and stop (0) of a timer, for a test that follows
    // the timers in a time of its own.
    std::function<void(ElementName, std::int32_t interval)> told;

private:
    struct Slot {
        ElementName name;
        QTimer timer;
    };
    Slot& slotOf(ElementName timer) { return slots_[timer == ElementName::TimerLappen ? 0 : 1]; }

    std::array<Slot, 2> slots_;
};

}  // namespace sorvanel::qt
