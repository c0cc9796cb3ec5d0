/*
 * Runs two precise Qt timers in fixed slots, passing the slot's element name to one shared
 * callback at each timeout and reporting named starts and stops to told when it is set.
 */
#include "qt/panel_timers.h"

namespace sorvanel::qt {

PanelTimers::PanelTimers(std::function<void(ElementName)> fired) {
    slots_[0].name = ElementName::TimerLappen;
    slots_[1].name = ElementName::Timer;
    for (Slot& slot : slots_) {
        slot.timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&slot.timer, &QTimer::timeout, &slot.timer, [fired, &slot] { fired(slot.name); });
    }
}

void PanelTimers::start(ElementName timer, std::int32_t interval) {
    slotOf(timer).timer.start(interval);
    if (told) told(timer, interval);
}

void PanelTimers::stop(ElementName timer) {
    slotOf(timer).timer.stop();
    if (told) told(timer, 0);
}

void PanelTimers::stop() {
    // Leaves told uncalled, unlike the stop of a named timer.
    for (Slot& slot : slots_) slot.timer.stop();
}

}  // namespace sorvanel::qt
