#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>

#include "panel/element_table.h"
#include "platform/container.h"
#include "platform/element_model.h"
#include "platform/surface_model.h"

namespace sorvanel {

// Where a platform shows an element by an object of its own, a host's control,
// that object answers for the element's members by name.
class OutsideElements {
public:
    virtual ~OutsideElements() = default;
    // Called for the header bar, the footer key bar and the language label only; may fail.
    virtual Dispatch& element(ElementModel& model) = 0;
};

// The panel's container as every platform keeps it: the elements of the element
// table and the panel's surface. A platform watches them through its observers and
// shows what they hold; an element's reach passes the element's own observer, so that
// a platform that takes its observer off an element sees none of its accesses.
class ElementSet final : public Container {
public:
    static constexpr std::size_t Size = ElementTable.size();

    explicit ElementSet(ElementObserver* elements = nullptr, SurfaceObserver* surface = nullptr,
                        OutsideElements* outside = nullptr);
    ElementSet(const ElementSet&) = delete;
    ElementSet& operator=(const ElementSet&) = delete;

    Surface& surface() override { return surface_; }
    Image& image(ElementId id) override { return typed(id, ElementKind::Image); }
    Label& label(ElementId id) override { return typed(id, ElementKind::Label); }
    Timer& timer(ElementId id) override { return typed(id, ElementKind::Timer); }
    Dispatch& element(ElementId id) override;

    // The element itself, unobserved; fails as the runtime does for an element that is not there.
    ElementModel& model(ElementId id) {
        if (auto s = slot(id)) return *bySlot_[*s];
        missing(id);
    }
    const ElementModel& model(ElementId id) const { return const_cast<ElementSet&>(*this).model(id); }
    SurfaceModel& surfaceModel() { return surface_; }
    const SurfaceModel& surfaceModel() const { return surface_; }

    // Every element has a slot of its own, 0 to Size - 1, for a platform's per-element data.
    static std::optional<std::size_t> slot(ElementId id) {
        const auto name = static_cast<std::size_t>(id.name);
        if (id.name < ElementName::SauberBlasen) {
            if (id.index < 0) return name;
        } else if (id.name == ElementName::SauberBlasen && id.index >= 0 && id.index < panel_design::BubbleCount) {
            return name + static_cast<std::size_t>(id.index);
        }
        return std::nullopt;
    }
    ElementModel& atSlot(std::size_t slot) { return *bySlot_[slot]; }

    // The elements in their stored order.
    auto begin() { return elements_.begin(); }
    auto end() { return elements_.end(); }
    auto begin() const { return elements_.begin(); }
    auto end() const { return elements_.end(); }

private:
    ElementModel& reach(ElementId id) {
        ElementModel& m = model(id);
        if (ElementObserver* o = m.observer()) o->beforeReach(m);
        return m;
    }
    ElementModel& typed(ElementId id, ElementKind kind) {
        ElementModel& m = reach(id);
        if (m.kind() != kind) mismatch();
        return m;
    }
    [[noreturn]] static void missing(ElementId id);
    [[noreturn]] static void mismatch();

    OutsideElements* outside_;
    SurfaceModel surface_;
    std::array<std::unique_ptr<ElementModel>, Size> elements_;
    std::array<ElementModel*, Size> bySlot_{};
};

}  // namespace sorvanel
