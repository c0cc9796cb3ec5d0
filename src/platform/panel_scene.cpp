/*
 * Turns changes of the panel's elements and surface into pixel rectangles and tells a screen what
 * to repaint. A put that shows marks the element's slot dirty in afterPut and asks for a refresh,
 * which later compares old and new places and damages what changed. Surface changes skip that step
 * and damage at once. Timers run apart from this: follow turns their settings into start and stop
 * calls, but only between startTimers and stopTimers.
 */
#include "platform/panel_scene.h"

#include <algorithm>
#include <cmath>

#include "panel/sorvanel.h"

namespace sorvanel {
namespace {

// The members whose change shows: where the element is and how it looks.
bool showsOnScreen(Member m) { return m <= Member::IndexString; }

}  // namespace

// The corners may come in either order. The right and bottom edges lie one past the last pixel, so
// a vertical line at x 5 spans 5 to 6 and is not dropped by damage as empty.
PixelRect PixelStroke::bounds() const {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1};
}

FontChoice DrawnElement::font() const {
    return {model_->fontName(), fontPixels(model_->fontSize(), twipsPerPixelY_), model_->fontBold()};
}

PanelScene::PanelScene(SceneScreen& screen, float twipsPerPixelX, float twipsPerPixelY, OutsideElements* outside)
    : screen_(screen), twipsPerPixelX_(twipsPerPixelX), twipsPerPixelY_(twipsPerPixelY), elements_(this, this, outside) {
    for (std::size_t i = 0; i < DrawingOrder.size(); ++i) {
        // Links both ways: placed_ finds the drawn element of a slot, and drawn_ keeps the
        // painting order. Each id in DrawingOrder must have a slot.
        const std::size_t slot = *ElementSet::slot(DrawingOrder[i]);
        placed_[slot].drawn = static_cast<int>(i);
        drawn_[i].model_ = &elements_.atSlot(slot);
        drawn_[i].twipsPerPixelY_ = twipsPerPixelY;
    }
    size_ = size();
}

PixelSize PanelScene::size() const {
    return pixelSize(surface().currentWidth(), surface().currentHeight(), twipsPerPixelX_, twipsPerPixelY_);
}

PixelRect PanelScene::pixelRectOf(const ElementModel& m) const {
    return pixelRect(m.left(), m.top(), m.width(), m.height(), twipsPerPixelX_, twipsPerPixelY_);
}

// Answers from the last refresh, not from the model, so a put still waiting for its refresh does
// not show here. An id without a slot gives an empty rectangle.
PixelRect PanelScene::rectOf(ElementId id) const {
    const auto slot = ElementSet::slot(id);
    return slot ? placed_[*slot].rect : PixelRect{0, 0, 0, 0};
}

bool PanelScene::shown(ElementId id) const {
    const auto slot = ElementSet::slot(id);
    return slot && placed_[*slot].visible;
}

PixelStroke PanelScene::pixels(const Stroke& s) const {
    return {s.kind,
            pixelEdge(s.x1, twipsPerPixelX_),
            pixelEdge(s.y1, twipsPerPixelY_),
            pixelEdge(s.x2, twipsPerPixelX_),
            pixelEdge(s.y2, twipsPerPixelY_),
            s.color};
}

std::vector<PixelStroke> PanelScene::persistentStrokes() const {
    std::vector<PixelStroke> strokes;
    strokes.reserve(surface().persistentStrokes().size());
    for (const Stroke& s : surface().persistentStrokes()) strokes.push_back(pixels(s));
    return strokes;
}

void PanelScene::tickProcedure(Sorvanel& panel, ElementName timer) {
    if (timer == ElementName::TimerLappen) panel.TimerLappen_Timer();
    else panel.Timer_Timer();
}

void PanelScene::damage(const PixelRect& rect) {
    if (rect.width() <= 0 || rect.height() <= 0) return;
    damage_.push_back(rect);
    screen_.invalidate(rect);
}

// Asks at most once until refresh clears the flag. When nothing is asked, the dirty marks still
// hold the change for the next refresh.
void PanelScene::wantRefresh() {
    // A host that calls the panel's methods itself changes it outside an event procedure;
    // one refresh then follows, when control is back in the event loop.
    if (depth_ > 0 || refreshWanted_) return;
    refreshWanted_ = true;
    screen_.refreshWanted();
}

void PanelScene::refresh() {
    // Cleared before the work, as is each dirty mark below, so that a put made during a screen
    // call is noted anew and not lost.
    refreshWanted_ = false;
    for (std::size_t slot = 0; slot < ElementSet::Size; ++slot) {
        Placed& p = placed_[slot];
        if (!p.dirty) continue;
        p.dirty = false;
        const ElementModel& m = elements_.atSlot(slot);
        const PixelRect now = pixelRectOf(m);
        // The scene does not paint these elements itself, so it records their place without
        // damaging anything and passes outside controls on to the screen.
        if (p.drawn < 0) {
            p.rect = now;
            p.visible = m.visible();
            if (isOutsideControl(m.kind())) screen_.outsidePlaced(m, now, p.visible);
            continue;
        }
        DrawnElement& d = drawn_[static_cast<std::size_t>(p.drawn)];
        // Only where it was and where it is now: a tick repaints the cloth's two places and
        // the one bubble that changed.
        const PixelRect was = d.rect_;
        // Must be read before the fields below are overwritten, since it answers for the old
        // state.
        const bool wasShown = d.shown();
        d.rect_ = now;
        d.visible_ = m.visible();
        p.rect = now;
        p.visible = d.visible_;
        screen_.drawnChanged(d);
        if (wasShown) damage(was);
        // A moved element damages both places, one just hidden only the old, one just shown only
        // the new. A new caption at the same place was covered by the line above and is not
        // damaged twice.
        if (d.shown() && !(wasShown && was == now)) damage(now);
    }
}

// Runs after the field is stored, so the model already holds the new value. Timer puts never lead
// to a repaint. Outside controls hear of each put at once; one with a key index ends there, while
// a put to Left goes on to mark the slot dirty as well.
void PanelScene::afterPut(ElementModel& element, Member member, int index, const Variant&) {
    switch (element.kind()) {
    case ElementKind::Timer:
        if (member == Member::Enabled || member == Member::Interval) follow(element.id().name);
        return;
    case ElementKind::HeaderBar:
    case ElementKind::FooterBar:
    case ElementKind::LanguageLabel:
        screen_.outsideChanged(element, member, index);
        if (index >= 0) return;
        break;
    default:
        break;
    }
    if (!showsOnScreen(member)) return;
    placed_[*ElementSet::slot(element.id())].dirty = true;
    wantRefresh();
}

void PanelScene::afterSize(SurfaceModel&, SurfaceOp) {
    const PixelSize now = size();
    // A change in twips that gives the same pixel size needs no resize and no repaint.
    if (now == size_) return;
    size_ = now;
    screen_.resized(now);
    damage({0, 0, now.width, now.height});
}

void PanelScene::containerResized(float widthTwips, float heightTwips) {
    elements_.surfaceModel().resizeTo(widthTwips, heightTwips);
    // Taken over here so that a later afterSize with the same pixel size returns early.
    size_ = size();
}

void PanelScene::afterPicture(SurfaceModel&) {
    screen_.backgroundChanged();
    damage({0, 0, size_.width, size_.height});
}

void PanelScene::afterStroke(SurfaceModel&, const Stroke& stroke) {
    const PixelStroke s = pixels(stroke);
    screen_.stroked(s, stroke.persistent);
    damage(s.bounds());
}

void PanelScene::startTimers() {
    // Must come before the loop, because follow does nothing while the flag is off. Timers enabled
    // earlier start now.
    timersRunning_ = true;
    for (ElementName timer : PanelTimers) follow(timer);
}

void PanelScene::stopTimers() {
    // The slot is the position in PanelTimers and must agree with timerSlot, which follow uses for
    // the same rules. Each rule is marked stopped, so a later startTimers begins afresh.
    for (std::size_t slot = 0; slot < PanelTimers.size(); ++slot) {
        if (timers_[slot].running()) screen_.stopTimer(PanelTimers[slot]);
        timers_[slot].stopped();
    }
    timersRunning_ = false;
}

void PanelScene::follow(ElementName timer) {
    if (!timersRunning_) return;
    const ElementModel& m = elements_.model({timer});
    TimerRule& rule = timers_[timerSlot(timer)];
    // The rule decides from the current Enabled and Interval; when it reports no change, the
    // screen's timer is left running or stopped as it was.
    switch (rule.follow(m.enabled(), m.interval())) {
    case TimerRule::Change::Start: screen_.startTimer(timer, rule.interval()); break;
    case TimerRule::Change::Stop: screen_.stopTimer(timer); break;
    case TimerRule::Change::None: break;
    }
}

}  // namespace sorvanel
