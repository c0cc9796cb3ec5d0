#include "automation/failure.h"
#include "headless/headless.h"

namespace sorvanel {
namespace {

int timerSlot(ElementName timer) { return timer == ElementName::TimerLappen ? 0 : 1; }

}  // namespace

HeadlessContainer::HeadlessContainer(EffectLog& log, FaultPlan& faults, const std::int64_t& clock)
    : log_(log), faults_(faults), clock_(clock), set_(this, this) {
    for (const ElementSettings& s : ElementTable)
        if (s.kind == ElementKind::Timer && s.enabled) due_[timerSlot(s.id.name)] = clock_ + s.interval;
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
        if (log_.recording) recordPut(element, member, index, value, f.number());
        throw;
    }
}

void HeadlessContainer::afterPut(ElementModel& element, Member member, int index, const Variant& value) {
    if (member == Member::Enabled && element.kind() == ElementKind::Timer) {
        std::int64_t& due = due_[timerSlot(element.id().name)];
        if (!element.enabled()) due = -1;
        else if (due < 0) due = clock_ + element.interval();  // enabling an enabled timer keeps its interval running
    }
    if (log_.recording) recordPut(element, member, index, value, std::nullopt);
}

[[gnu::noinline]] void HeadlessContainer::recordPut(const ElementModel& element, Member member, int index,
                                                    const Variant& value, std::optional<std::int32_t> failed) {
    Effect e{Effect::Kind::Put, target(element, member)};
    if (index >= 0) e.index = index;
    e.value = value;
    e.failed = failed;
    log_.add(std::move(e));
}

std::optional<std::int64_t> HeadlessContainer::due(ElementName timer) const {
    std::int64_t d = due_[timerSlot(timer)];
    return d < 0 ? std::nullopt : std::optional<std::int64_t>(d);
}

void HeadlessContainer::rescheduleAfterTick(ElementName timer, std::int64_t tickTime) {
    std::int64_t& due = due_[timerSlot(timer)];
    // A tick procedure that switched its timer off and on again has started a new interval.
    if (due == tickTime) due += model({timer}).interval();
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
