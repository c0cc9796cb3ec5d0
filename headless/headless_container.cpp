#include "automation/failure.h"
#include "headless/headless.h"

namespace sorvanel {
namespace {

int timerSlot(ElementName timer) { return timer == ElementName::TimerLappen ? 0 : 1; }

}  // namespace

HeadlessContainer::HeadlessContainer(EffectLog& log, FaultPlan& faults, const std::int64_t& clock)
    : log_(log), faults_(faults), clock_(clock), surface_(this) {
    for (const ElementSettings& s : ElementTable) {
        elements_.push_back(std::make_unique<ElementModel>(s, this));
        const std::size_t slot = s.id.name == ElementName::SauberBlasen ? BubbleSlot + static_cast<std::size_t>(s.id.index)
                                                                        : static_cast<std::size_t>(s.id.name);
        byId_[slot] = elements_.back().get();
        if (s.kind == ElementKind::Timer && s.enabled) due_[timerSlot(s.id.name)] = clock_ + s.interval;
    }
}

Surface& HeadlessContainer::surface() { return surface_; }

void HeadlessContainer::missing(ElementId id) {
    throw failure(id.index >= 0 ? err::ControlArrayElementMissing : err::ObjectNotSet);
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

void HeadlessContainer::before(SurfaceModel&, std::string_view operation) {
    if (operation == "GetWidth") return faults_.check(Verb::Get, "panel.Width");
    if (operation == "GetHeight") return faults_.check(Verb::Get, "panel.Height");
    if (operation == "Line" || operation == "Box") return faults_.check(Verb::Call, "panel." + std::string(operation));
    faults_.check(Verb::Put, "panel." + std::string(operation));
}

void HeadlessContainer::afterSize(SurfaceModel& s, std::string_view dimension) {
    Effect e{Effect::Kind::Put, "panel." + std::string(dimension)};
    e.value = dimension == "Width" ? s.currentWidth() : s.currentHeight();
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
