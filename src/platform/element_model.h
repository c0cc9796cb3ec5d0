#pragma once

#include <array>
#include <cmath>
#include <type_traits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "automation/dispatch.h"
#include "automation/failure.h"
#include "panel/element_table.h"
#include "platform/container.h"

namespace sorvanel {

// The properties an element can have; which ones it has depends on its kind.
enum class Member : std::uint8_t {
    Left, Top, Width, Height, Visible,
    Caption, FontSize, FontName, FontBold, FontClass, Alignment, IndexString,
    Enabled, Interval,
    TasteVisible, TasteCode, TastePicture,
};

// "Left", "Font.Size", "TasteCode"
std::string_view memberPath(Member member);

// The members an element of that kind has, one bit for each.
constexpr std::uint32_t membersOf(ElementKind kind) {
    auto bit = [](Member m) { return std::uint32_t{1} << static_cast<unsigned>(m); };
    auto upTo = [&](Member last) { return (bit(last) << 1) - 1; };
    switch (kind) {
    case ElementKind::Timer: return bit(Member::Enabled) | bit(Member::Interval);
    case ElementKind::Image:
    case ElementKind::HeaderBar: return upTo(Member::Visible);
    case ElementKind::FooterBar:
        return upTo(Member::Visible) | bit(Member::TasteVisible) | bit(Member::TasteCode) | bit(Member::TastePicture);
    case ElementKind::Label: return upTo(Member::Alignment) & ~bit(Member::FontClass);
    case ElementKind::LanguageLabel: return upTo(Member::IndexString);
    }
    return 0;
}

class ElementModel;

// What a platform does around the accesses of an element: a headless platform
// records and injects failures, a screen platform redraws. Any hook may throw;
// a platform overrides only what it uses.
class ElementObserver {
public:
    virtual ~ElementObserver() = default;
    // Before the container hands the element out.
    virtual void beforeReach(ElementModel&) {}
    virtual void beforeGet(ElementModel&, Member) {}
    virtual void beforePut(ElementModel&, Member, int /*index*/, const Variant&) {}
    virtual void afterPut(ElementModel&, Member, int /*index*/, const Variant&) {}
};

// An element's current properties, starting from its stored settings. Every
// platform keeps its elements in this one model and shows what it holds.
class ElementModel : public Dispatch, public Image, public Label, public Timer {
public:
    static constexpr int KeyCount = 11;

    explicit ElementModel(const ElementSettings& settings, ElementObserver* observer = nullptr);

    const ElementSettings& settings() const { return settings_; }
    ElementId id() const { return settings_.id; }
    ElementKind kind() const { return settings_.kind; }
    bool has(Member member) const {
        return (MembersOfKind[static_cast<std::size_t>(kind())] >> static_cast<unsigned>(member)) & 1;
    }

    // Typed faces used by the panel's own statements.
    void setLeft(float twips) override { assignTyped(Member::Left, twips, left_); }
    void setTop(float twips) override { assignTyped(Member::Top, twips, top_); }
    void setVisible(bool visible) override { assignTyped(Member::Visible, visible, visible_); }
    void setCaption(const std::string& caption) override { assign(Member::Caption, -1, caption); }
    void setEnabled(bool enabled) override { assignTyped(Member::Enabled, enabled, enabled_); }

    // The face reached by member name.
    std::string className() override;
    Variant get(std::string_view member, std::span<const Variant> args = {}) override;
    void put(std::string_view member, std::span<const Variant> args, const Variant& value) override;
    Variant call(std::string_view method, std::span<Variant> args) override;
    using Dispatch::put;

    // Reads and writes a member by its enum; the observer sees both.
    Variant read(Member member, int index = -1);
    // The current value, unobserved: what a platform shows or a dump prints.
    Variant value(Member member, int index = -1) const;
    void assign(Member member, int index, const Variant& value);

    // The current values, for the platform that shows them.
    float left() const { return left_; }
    float top() const { return top_; }
    float width() const { return width_; }
    float height() const { return height_; }
    bool visible() const { return visible_; }
    const std::string& caption() const { return caption_; }
    float fontSize() const { return fontSize_; }
    const std::string& fontName() const { return fontName_; }
    bool fontBold() const { return fontBold_; }
    const std::string& fontClass() const { return fontClass_; }
    std::int16_t alignment() const { return alignment_; }
    bool enabled() const { return enabled_; }
    std::int32_t interval() const { return interval_; }
    bool keyVisible(int key) const { return keyVisible_[static_cast<std::size_t>(key)]; }
    std::int16_t keyCode(int key) const { return keyCode_[static_cast<std::size_t>(key)]; }
    const std::string& keyPicture(int key) const { return keyPicture_[static_cast<std::size_t>(key)]; }

    // Without an observer the element is reached, read and written without any hook.
    ElementObserver* observer() const { return observer_; }
    void setObserver(ElementObserver* observer) { observer_ = observer; }
    // Sets a stored setting before the panel exists, as a form designer would.
    void configure(std::string_view member, const Variant& value);

private:
    static constexpr auto MembersOfKind = [] {
        std::array<std::uint32_t, static_cast<std::size_t>(ElementKind::Label) + 1> table{};
        for (std::size_t k = 0; k < table.size(); ++k) table[k] = membersOf(static_cast<ElementKind>(k));
        return table;
    }();

    Member memberNamed(std::string_view name, std::span<const Variant> args, int& index);
    void store(Member member, int index, const Variant& value);
    // What assign does for a value that already has its member's type: no conversion.
    template <class T> void assignTyped(Member member, T value, T& field);
    template <class T> void assignObserved(Member member, T value, T& field);

    const ElementSettings& settings_;
    ElementObserver* observer_;
    std::shared_ptr<Dispatch> font_;
    float left_, top_, width_, height_;
    bool visible_;
    std::string caption_;
    float fontSize_;
    std::string fontName_;
    bool fontBold_;
    std::string fontClass_;
    std::int16_t alignment_;
    std::string indexString_;
    bool enabled_;
    std::int32_t interval_;
    std::array<bool, KeyCount + 1> keyVisible_{};
    std::array<std::int16_t, KeyCount + 1> keyCode_{};
    std::array<std::string, KeyCount + 1> keyPicture_{};
};

template <class T> void ElementModel::assignTyped(Member member, T value, T& field) {
    if (!has(member)) throw failure(err::MemberNotSupported);
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value)) throw failure(err::Overflow);
    if (observer_) assignObserved(member, value, field);
    else field = value;
}

// Out of the line of a write without an observer, which then needs no frame of its own.
template <class T> [[gnu::noinline]] void ElementModel::assignObserved(Member member, T value, T& field) {
    const Variant seen(value);
    observer_->beforePut(*this, member, -1, seen);
    field = value;
    observer_->afterPut(*this, member, -1, seen);
}

}  // namespace sorvanel
