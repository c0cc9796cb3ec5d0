#include "qt/panel_timers.h"

namespace sorvanel::qt {

PanelTimers::PanelTimers(const ElementSet& elements, std::function<void(ElementName)> fired) : elements_(elements) {
    slots_[0].name = ElementName::TimerLappen;
    slots_[1].name = ElementName::Timer;
    for (Slot& slot : slots_) {
        slot.timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&slot.timer, &QTimer::timeout, &slot.timer, [fired, &slot] { fired(slot.name); });
    }
}

void PanelTimers::run(bool real) {
    running_ = real;
    for (Slot& slot : slots_) apply(slot);
}

void PanelTimers::follow(ElementName name) {
    for (Slot& slot : slots_)
        if (slot.name == name) apply(slot);
}

void PanelTimers::stop() {
    running_ = false;
    for (Slot& slot : slots_) slot.timer.stop();
}

void PanelTimers::apply(Slot& slot) {
    if (!running_) return;
    const ElementModel& m = elements_.model({slot.name});
    if (!m.enabled() || m.interval() <= 0) {
        slot.timer.stop();
    } else if (!slot.timer.isActive() || slot.timer.interval() != m.interval()) {
        // Enabling a timer that runs already keeps its interval going.
        slot.timer.start(m.interval());
    }
}

}  // namespace sorvanel::qt
