// The container every platform gives the panel: its elements by id, and the
// failures of an element that is not there.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "automation/failure.h"
#include "platform/element_set.h"

namespace sorvanel {
namespace {

// Turns a reach into a number that can be compared: the number of the Failure it throws, or 0 if
// it returns. An exception of another type passes through and fails the test.
std::int32_t failureOf(const std::function<void()>& reach) {
    try {
        reach();
    } catch (const Failure& f) {
        return f.number();
    }
    return 0;
}

TEST(ElementSet, EveryElementOfTheTableIsReachedByItsIdInASlotOfItsOwn) {
    ElementSet set;
    std::set<std::size_t> slots;
    for (const ElementSettings& s : ElementTable) {
        SCOPED_TRACE(displayName(s.id));
        EXPECT_EQ(set.model(s.id).id(), s.id);
        // Compares addresses, so the model has to refer to the table's own row and not to a copy.
        // The loop takes s by reference for the same reason.
        EXPECT_EQ(&set.model(s.id).settings(), &s);
        // Stops the test here if there is no slot, since the next lines dereference it.
        ASSERT_TRUE(ElementSet::slot(s.id));
        EXPECT_EQ(&set.atSlot(*ElementSet::slot(s.id)), &set.model(s.id));
        slots.insert(*ElementSet::slot(s.id));
    }
    // As many different slots as Size, with Size - 1 the greatest, leaves neither a gap nor a
    // shared slot: they are exactly 0 to Size - 1.
    EXPECT_EQ(slots.size(), ElementSet::Size);
    EXPECT_EQ(*slots.rbegin(), ElementSet::Size - 1);
    // Iteration keeps the stored order.
    std::vector<ElementId> order;
    for (const auto& e : set) order.push_back(e->id());
    ASSERT_EQ(order.size(), ElementTable.size());
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], ElementTable[i].id);
}

TEST(ElementSet, AnElementThatIsNotThereFailsAsTheRuntimeSays) {
    struct Case {
        ElementId id;
        std::int32_t number;
    };
    // The number depends on whether the id carries an index: with one, the array element is
    // missing; without one, the object is not set. Index 6 is just past SauberBlasen 5, which
    // another test reaches.
    const Case cases[] = {
        {{ElementName::SauberBlasen, 6}, err::ControlArrayElementMissing},
        {{ElementName::SauberBlasen, 1000}, err::ControlArrayElementMissing},
        {{ElementName::Lappen, 0}, err::ControlArrayElementMissing},  // no array at all
        {{ElementName::SauberBlasen}, err::ObjectNotSet},               // the array without an index
        {{static_cast<ElementName>(200)}, err::ObjectNotSet},
    };
    ElementSet set;
    for (const Case& c : cases) {
        SCOPED_TRACE(displayName(c.id));
        EXPECT_EQ(failureOf([&] { set.model(c.id); }), c.number);
        EXPECT_EQ(failureOf([&] { set.element(c.id); }), c.number);
        EXPECT_EQ(failureOf([&] { set.image(c.id); }), c.number);
        // The element is looked up before its kind is compared: Lappen without an index is a type
        // mismatch as a label, but with index 0 it is missing.
        EXPECT_EQ(failureOf([&] { set.label(c.id); }), c.number);
        EXPECT_EQ(failureOf([&] { set.timer(c.id); }), c.number);
    }
}

TEST(ElementSet, ATypedReachOfAnotherKindIsATypeMismatch) {
    ElementSet set;
    EXPECT_EQ(failureOf([&] { set.image({ElementName::Countdown}); }), err::TypeMismatch);
    EXPECT_EQ(failureOf([&] { set.label({ElementName::Lappen}); }), err::TypeMismatch);
    EXPECT_EQ(failureOf([&] { set.timer({ElementName::Fußzeile}); }), err::TypeMismatch);
    EXPECT_EQ(failureOf([&] { set.image({ElementName::SauberBlasen, 5}); }), 0);
    EXPECT_EQ(failureOf([&] { set.label({ElementName::Countdown}); }), 0);
    EXPECT_EQ(failureOf([&] { set.timer({ElementName::Timer}); }), 0);
}

// Records what the set asks of its platform.
struct Platform : ElementObserver, OutsideElements {
    std::vector<ElementId> reached, outside;
    bool failReach = false;
    // Has to be set before an outside control is reached, as element() dereferences it.
    ElementModel* standIn = nullptr;
    // Records the element before it throws, so a failed reach is counted too.
    void beforeReach(ElementModel& e) override {
        reached.push_back(e.id());
        if (failReach) throw failure(err::CannotCreateObject);
    }
    Dispatch& element(ElementModel& e) override {
        outside.push_back(e.id());
        return *standIn;
    }
};

TEST(ElementSet, EveryReachPassesThePlatformAndOnlyTheHostsControlsGoToItsStandIns) {
    Platform platform;
    ElementSet set(&platform, nullptr, &platform);
    ElementSet other;
    // Taken from a second set, so its address cannot equal that of a model in the set under test.
    platform.standIn = &other.model({ElementName::Header});
    for (const ElementSettings& s : ElementTable) {
        SCOPED_TRACE(displayName(s.id));
        Dispatch& d = set.element(s.id);
        const bool outside = isOutsideControl(s.kind);
        EXPECT_EQ(&d == platform.standIn, outside);
        if (!outside) {
            EXPECT_EQ(&d, static_cast<Dispatch*>(&set.model(s.id)));
        }
    }
    // One reach for each row, outside controls included; the calls of model() in the loop add
    // none.
    EXPECT_EQ(platform.reached.size(), ElementTable.size());
    EXPECT_EQ(platform.outside, (std::vector<ElementId>{{ElementName::Header}, {ElementName::Fußzeile},
                                                        {ElementName::Überschrift}}));
    // The model itself is the platform's own view of the element: no reach.
    set.model({ElementName::Lappen});
    EXPECT_EQ(platform.reached.size(), ElementTable.size());
    // A reach that fails hands nothing out.
    platform.failReach = true;
    // The platform's exception has to come through image() with its number unchanged.
    EXPECT_EQ(failureOf([&] { set.image({ElementName::Lappen}); }), err::CannotCreateObject);
}

}  // namespace
}  // namespace sorvanel
