#pragma once

#include <array>
#include <functional>

#include <QTimer>

#include "platform/element_set.h"

namespace sorvanel::qt {

// The panel's timers TimerLappen and Timer on Qt's timers, for every Qt platform. Once they
// run, each ticks while its element is enabled with an interval above 0; enabling a timer that
// runs already keeps its interval going. Before that, or without real timers, nothing ticks
// but what a host ticks itself.
class PanelTimers {
public:
    PanelTimers(const ElementSet& elements, std::function<void(ElementName)> fired);
    ~PanelTimers() { stop(); }
    PanelTimers(const PanelTimers&) = delete;
    PanelTimers& operator=(const PanelTimers&) = delete;

    // From now on the timers follow their elements, where real is true.
    void run(bool real);
    // An element changed: its timer follows it, where it is one of the two.
    void follow(ElementName name);
    void stop();

private:
    struct Slot {
        ElementName name;
        QTimer timer;
    };
    void apply(Slot& slot);

    const ElementSet& elements_;
    std::array<Slot, 2> slots_;
    bool running_ = false;
};

}  // namespace sorvanel::qt
