/*
 * Connects one panel's elements and drawing surface to the shared effect log, fault plan and timer
 * queue. Hooks named before pass an operation through the fault plan, which can make it fail by
 * throwing, and hooks named after record what was done. A put on a timer element also feeds that
 * timer's rule, whose answer moves the timer's entry in the queue. Each slot's due time is held
 * both here and in the queue, so changes go through setDue to keep the two equal.
 */
#include "automation/failure.h"
#include "headless/headless.h"

namespace sorvanel {

// The due time is part of the entry, so it cannot be changed in place; the node is taken out,
// altered and put back where it now belongs. The entry must be in the queue exactly as given, old
// due time included, or the extracted node is empty and has no value to change.
void TimerQueue::move(const Entry& entry, std::int64_t due) {
    auto node = entries_.extract(entry);
    node.value().due = due;
    entries_.insert(std::move(node));
}

HeadlessContainer::HeadlessContainer(EffectLog& log, FaultPlan& faults, const std::int64_t& clock, TimerQueue& timers,
                                     std::size_t panel)
    : log_(log), faults_(faults), clock_(clock), timers_(timers), panel_(panel), set_(this, this) {
    log_.followers.add(this, [this] { switchQuietPath(); });
    faults_.followers.add(this, [this] { switchQuietPath(); });
    // The followers report later changes only, so the state at construction has to be applied
    // here.
    switchQuietPath();
}

HeadlessContainer::~HeadlessContainer() {
    // The callbacks hold this, so they must be gone before the container is.
    log_.followers.remove(this);
    faults_.followers.remove(this);
    // A negative due time takes the slot's entry out of the queue, which would otherwise name a
    // panel that has no container.
    for (int slot = 0; slot < 2; ++slot) setDue(slot, -1);
}

// The quiet path: while nothing records and no fault can fire, the container's hooks would
// do nothing for an element, so the elements go without them and a step costs only its
// writes. The timers keep theirs, since they run on what their elements say.
void HeadlessContainer::switchQuietPath() {
    const bool quiet = !log_.recording() && !faults_.armed();
    for (const auto& element : set_)
        if (element->kind() != ElementKind::Timer) element->setObserver(quiet ? nullptr : this);
}

void HeadlessContainer::startTimers() {
    for (int slot = 0; slot < 2; ++slot) applyTimer(slot);
}

// A negative due time means stopped, and a stopped slot has no queue entry. Going from -1 to 500
// adds an entry, 500 to 700 moves it, and 700 to -1 removes it.
void HeadlessContainer::setDue(int slot, std::int64_t due) {
    std::int64_t& current = running_[slot].due;
    if (current == due) return;
    if (current < 0) timers_.add({due, panel_, slot});
    else if (due < 0) timers_.remove({current, panel_, slot});
    else timers_.move({current, panel_, slot}, due);
    // Written last, since removing and moving find the entry by the old due time.
    current = due;
}

// As every platform's timer runs, the first tick one interval after it starts.
void HeadlessContainer::applyTimer(int slot) {
    const ElementModel& timer = set_.model({PanelTimers[slot]});
    Running& r = running_[slot];
    switch (r.rule.follow(timer.enabled(), timer.interval())) {
    // With the clock at 1000 and an interval of 250 the first tick is due at 1250.
    case TimerRule::Change::Start: setDue(slot, clock_ + r.rule.interval()); break;
    case TimerRule::Change::Stop: setDue(slot, -1); break;
    case TimerRule::Change::None: break;
    }
}

void HeadlessContainer::beforeReach(ElementModel& element) {
    faults_.check(Verb::Reach, [&] { return displayName(element.id()); });
}

std::string HeadlessContainer::target(const ElementModel& element, Member member) const {
    std::string t = displayName(element.id());
    t += '.';
    t += memberPath(member);
    return t;
}

void HeadlessContainer::beforeGet(ElementModel& element, Member member) {
    faults_.check(Verb::Get, [&] { return target(element, member); });
}

void HeadlessContainer::beforePut(ElementModel& element, Member member, int index, const Variant& value) {
    try {
        faults_.check(Verb::Put, [&] { return target(element, member); });
    } catch (const Failure& f) {
        // A put that the plan refuses is recorded here with its error number, and the failure then
        // goes on to the caller.
        if (log_.recording()) recordPut(element, member, index, value, f.number());
        throw;
    }
}

void HeadlessContainer::afterPut(ElementModel& element, Member member, int index, const Variant& value) {
    // This must run whether or not the log records, as it is what starts and stops the timer.
    if (element.kind() == ElementKind::Timer) applyTimer(timerSlot(element.id().name));
    if (log_.recording()) recordPut(element, member, index, value, std::nullopt);
}

[[gnu::noinline]] void HeadlessContainer::recordPut(const ElementModel& element, Member member, int index,
                                                    const Variant& value, std::optional<std::int32_t> failed) {
    Effect e{Effect::Kind::Put, target(element, member)};
    // A negative index stands for a member without one and leaves the effect's index unset.
    if (index >= 0) e.index = index;
    e.value = value;
    e.failed = failed;
    log_.add(std::move(e));
}

std::optional<std::int64_t> HeadlessContainer::due(ElementName timer) const {
    std::int64_t d = running_[timerSlot(timer)].due;
    return d < 0 ? std::nullopt : std::optional<std::int64_t>(d);
}

void HeadlessContainer::rescheduleAfterTick(ElementName timer, std::int64_t tickTime) {
    const int slot = timerSlot(timer);
    // A tick procedure that stopped its timer, or switched it off and on again, has
    // already set its next due time.
    if (running_[slot].due == tickTime) setDue(slot, tickTime + running_[slot].rule.interval());
}

void HeadlessContainer::before(SurfaceModel&, SurfaceOp operation) {
    switch (operation) {
    case SurfaceOp::GetWidth: return faults_.check(Verb::Get, "panel.Width");
    case SurfaceOp::GetHeight: return faults_.check(Verb::Get, "panel.Height");
    case SurfaceOp::Width: return faults_.check(Verb::Put, "panel.Width");
    case SurfaceOp::Height: return faults_.check(Verb::Put, "panel.Height");
    case SurfaceOp::AutoRedraw: return faults_.check(Verb::Put, "panel.AutoRedraw");
    case SurfaceOp::Picture: return faults_.check(Verb::Put, "panel.Picture");
    case SurfaceOp::Line: return faults_.check(Verb::Call, "panel.Line");
    case SurfaceOp::Box: return faults_.check(Verb::Call, "panel.Box");
    }
}

void HeadlessContainer::afterSize(SurfaceModel& s, SurfaceOp dimension) {
    const bool width = dimension == SurfaceOp::Width;
    Effect e{Effect::Kind::Put, width ? "panel.Width" : "panel.Height"};
    // The size is read back from the surface, so the log shows what the surface now holds.
    e.value = width ? s.currentWidth() : s.currentHeight();
    log_.add(std::move(e));
}

void HeadlessContainer::afterAutoRedraw(SurfaceModel& s) {
    Effect e{Effect::Kind::Put, "panel.AutoRedraw"};
    e.value = s.autoRedraw();
    log_.add(std::move(e));
}

void HeadlessContainer::afterPicture(SurfaceModel& s) {
    Effect e{Effect::Kind::Put, "panel.Picture"};
    e.value = s.picture() ? s.picture()->fileName() : std::string();
    log_.add(std::move(e));
}

void HeadlessContainer::afterStroke(SurfaceModel&, const Stroke& s) {
    Effect e{Effect::Kind::Draw, s.kind == Stroke::Kind::Line ? "line" : "box"};
    e.x1 = s.x1;
    e.y1 = s.y1;
    e.x2 = s.x2;
    e.y2 = s.y2;
    e.color = s.color;
    e.persistent = s.persistent;
    log_.add(std::move(e));
}

}  // namespace sorvanel
