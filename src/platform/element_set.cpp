/*
 * Builds one model for each table entry and hands elements out by id, or the platform's own object
 * for an outside control.
 */
#include "platform/element_set.h"

#include "automation/failure.h"

namespace sorvanel {

ElementSet::ElementSet(ElementObserver* elements, SurfaceObserver* surface, OutsideElements* outside)
    : outside_(outside), surface_(surface) {
    for (std::size_t i = 0; i < Size; ++i) {
        elements_[i] = std::make_unique<ElementModel>(ElementTable[i], elements);
        // The slot is dereferenced unchecked, so each id in the table must have one.
        bySlot_[*slot(ElementTable[i].id)] = elements_[i].get();
    }
}

Dispatch& ElementSet::element(ElementId id) {
    // The observer's hook may fail here, before the outside object is asked.
    ElementModel& m = reach(id);
    if (outside_ && isOutsideControl(m.kind())) return outside_->element(m);
    return m;
}

void ElementSet::mismatch() { throw failure(err::TypeMismatch); }

void ElementSet::missing(ElementId id) {
    throw failure(id.index >= 0 ? err::ControlArrayElementMissing : err::ObjectNotSet);
}

}  // namespace sorvanel
