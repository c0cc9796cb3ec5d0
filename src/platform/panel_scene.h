#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "panel/element_table.h"
#include "platform/element_model.h"
#include "platform/element_set.h"
#include "platform/pixels.h"
#include "platform/surface_model.h"
#include "platform/timer_rule.h"

namespace sorvanel {

class Sorvanel;

// A line or a box of the panel's surface in pixels. A line covers both of its end points;
// a box's outline runs through the pixels of both corners.
struct PixelStroke {
    Stroke::Kind kind;
    int x1, y1, x2, y2;
    Color color;
    // The pixels the stroke can touch.
    PixelRect bounds() const;
};

enum class TextAlign : std::uint8_t { Left, Right, Centre };

// A label's Alignment on the panel: 1 right, 2 centre, anything else left.
constexpr TextAlign textAlignOf(std::int16_t alignment) {
    return alignment == 1 ? TextAlign::Right : alignment == 2 ? TextAlign::Centre : TextAlign::Left;
}

struct FontChoice {
    std::string family;
    int pixels;  // 0: the screen's default size
    bool bold;
    bool operator==(const FontChoice&) const = default;
};

// One of the elements the panel draws itself (the bubbles, the cloth, the countdown), where
// and as it is drawn now.
class DrawnElement {
public:
    const ElementModel& model() const { return *model_; }
    ElementId id() const { return model_->id(); }
    bool isLabel() const { return model_->kind() == ElementKind::Label; }
    // Drawn at all: visible, and covering at least one pixel.
    bool shown() const { return visible_ && rect_.width() > 0 && rect_.height() > 0; }
    bool visible() const { return visible_; }
    const PixelRect& rect() const { return rect_; }
    // An image's picture, stretched over its rectangle.
    Artwork picture() const { return model_->settings().picture; }
    // A label's text, font and colours; its background is left as it is where transparent.
    const std::string& text() const { return model_->caption(); }
    FontChoice font() const;
    TextAlign align() const { return textAlignOf(model_->alignment()); }
    Color foreColor() const { return model_->settings().foreColor; }
    Color backColor() const { return model_->settings().backColor; }
    bool transparent() const { return model_->settings().transparent; }

private:
    friend class PanelScene;
    const ElementModel* model_ = nullptr;
    float twipsPerPixelY_ = 15;
    PixelRect rect_{0, 0, 0, 0};
    bool visible_ = false;
};

// What a screen does for the scene. The scene decides what changed; the screen only
// repaints, runs timers and moves the host's controls. Every hook has an empty default.
class SceneScreen {
public:
    virtual ~SceneScreen() = default;
    // The panel's own drawing must be repainted here.
    virtual void invalidate(const PixelRect&) {}
    // The timer ticks every interval ms from now on, restarted where it ran; or no longer.
    virtual void startTimer(ElementName /*timer*/, std::int32_t /*interval*/) {}
    virtual void stopTimer(ElementName /*timer*/) {}
    // A member of the header bar, the heading or the footer key bar was written (index: the key).
    virtual void outsideChanged(const ElementModel&, Member, int /*index*/) {}
    // One of those three controls is to lie here now, shown or not.
    virtual void outsidePlaced(const ElementModel&, const PixelRect&, bool /*visible*/) {}
    // A drawn element changed its place or look (called before its damage).
    virtual void drawnChanged(const DrawnElement&) {}
    // The panel has a new size in pixels; what it draws is damaged as a whole.
    virtual void resized(PixelSize) {}
    // The background picture changed: the background is to be composed anew.
    virtual void backgroundChanged() {}
    // A stroke was drawn: into the persistent background, or once over what is shown now
    // (gone where that place is repainted).
    virtual void stroked(const PixelStroke&, bool /*persistent*/) {}
    // Something changed outside an event procedure: call refresh() once control returns to
    // the event loop.
    virtual void refreshWanted() {}
};

// The one layer between the panel's elements and a screen: per element what is drawn where
// by the one pixel rule, the places a change damages (where an element was and where it is
// now), the background (back colour, picture, strokes), and the timers by the one rule.
class PanelScene final : private ElementObserver, private SurfaceObserver {
public:
    // The elements the panel draws, bottom first: the cloth wipes over the bubbles and the
    // countdown stands above both.
    static constexpr std::array<ElementId, 8> DrawingOrder{{
        {ElementName::SauberBlasen, 0}, {ElementName::SauberBlasen, 1}, {ElementName::SauberBlasen, 2},
        {ElementName::SauberBlasen, 3}, {ElementName::SauberBlasen, 4}, {ElementName::SauberBlasen, 5},
        {ElementName::Lappen},          {ElementName::Countdown},
    }};

    PanelScene(SceneScreen& screen, float twipsPerPixelX, float twipsPerPixelY, OutsideElements* outside = nullptr);
    PanelScene(const PanelScene&) = delete;
    PanelScene& operator=(const PanelScene&) = delete;

    // What the panel is given as its container, and its elements.
    ElementSet& elements() { return elements_; }
    const ElementSet& elements() const { return elements_; }
    ElementModel& model(ElementId id) { return elements_.model(id); }
    const ElementModel& model(ElementId id) const { return elements_.model(id); }
    const SurfaceModel& surface() const { return elements_.surfaceModel(); }
    float twipsPerPixelX() const { return twipsPerPixelX_; }
    float twipsPerPixelY() const { return twipsPerPixelY_; }

    // The drawn elements in their drawing order.
    std::span<const DrawnElement, DrawingOrder.size()> drawn() const { return drawn_; }
    // Where an element lies, by the pixel rule: as drawn or placed at the last refresh.
    PixelRect rectOf(ElementId id) const;
    bool shown(ElementId id) const;

    // The panel's size in pixels, and the background: the back colour, the picture at the
    // top left corner, the persistent strokes over it in their order.
    PixelSize size() const;
    Color backColor() const { return surface().backColor(); }
    const PictureRef& picture() const { return surface().picture(); }
    std::vector<PixelStroke> persistentStrokes() const;
    PixelStroke pixels(const Stroke& stroke) const;

    // Runs an event procedure of the panel, then brings the screen up to date.
    template <class F> void run(F&& procedure) {
        damage_.clear();
        ++depth_;
        procedure();
        --depth_;
        refresh();
    }
    // A tick of timer TimerLappen or Timer runs its procedure only while the timer is enabled.
    bool ticks(ElementName timer) const { return model({timer}).enabled(); }
    static void tickProcedure(Sorvanel& panel, ElementName timer);
    // Turns what changed since the last refresh into damage, places and looks.
    void refresh();
    // What the last event procedure, and the refreshes after it, damaged.
    const std::vector<PixelRect>& damage() const { return damage_; }

    // The container gave the panel another size, which the panel is then told of.
    void containerResized(float widthTwips, float heightTwips);

    // From now on the two timers follow their elements; start-up runs without them.
    void startTimers();
    void stopTimers();

private:
    struct Placed {
        PixelRect rect{0, 0, 0, 0};
        bool visible = false;
        bool dirty = true;
        int drawn = -1;  // the place in the drawing order, or -1 for the host's controls
    };

    // ElementObserver
    void afterPut(ElementModel& element, Member member, int index, const Variant& value) override;
    // SurfaceObserver
    void afterSize(SurfaceModel& surface, SurfaceOp dimension) override;
    void afterPicture(SurfaceModel& surface) override;
    void afterStroke(SurfaceModel& surface, const Stroke& stroke) override;

    void follow(ElementName timer);
    void damage(const PixelRect& rect);
    void wantRefresh();
    PixelRect pixelRectOf(const ElementModel& m) const;

    SceneScreen& screen_;
    float twipsPerPixelX_, twipsPerPixelY_;
    ElementSet elements_;
    std::array<Placed, ElementSet::Size> placed_{};  // by the element's slot
    std::array<DrawnElement, DrawingOrder.size()> drawn_{};
    std::array<TimerRule, 2> timers_{};              // TimerLappen, Timer
    bool timersRunning_ = false;
    PixelSize size_;
    std::vector<PixelRect> damage_;
    int depth_ = 0;
    bool refreshWanted_ = false;
};

}  // namespace sorvanel
