/*
 * Keeps an element's current properties in plain fields and serves them by name or by enum. A name
 * goes through memberNamed, which checks it against the element's kind and validates the
 * arguments, then to read or assign, which run the observer's hooks around value and store. store
 * converts the incoming Variant to the field's type, while value hands the field back as it is.
 * The Font sub-object holds no data of its own and passes to the same read and assign. configure
 * goes straight to store, so no hook runs.
 */
#include "platform/element_model.h"

#include "automation/conversions.h"
#include "automation/failure.h"

namespace sorvanel {
namespace {

struct MemberName {
    std::string_view name;
    Member member;
};

// Searched by name in memberNamed and by enum in memberPath. Names match exactly, case and dot
// included, so "Font.Size" is one name here besides being reachable through the Font object.
constexpr MemberName Members[] = {
    {"Left", Member::Left},           {"Top", Member::Top},
    {"Width", Member::Width},         {"Height", Member::Height},
    {"Visible", Member::Visible},     {"Caption", Member::Caption},
    {"Font.Size", Member::FontSize},  {"Font.Name", Member::FontName},
    {"Font.Bold", Member::FontBold},  {"FontClass", Member::FontClass},
    {"Alignment", Member::Alignment}, {"IndexString", Member::IndexString},
    {"Enabled", Member::Enabled},     {"Interval", Member::Interval},
    {"TasteVisible", Member::TasteVisible}, {"TasteCode", Member::TasteCode},
    {"TastePicture", Member::TastePicture},
};

// These three hold one value for each key and need an index; the other members reject arguments.
bool isIndexed(Member m) {
    return m == Member::TasteVisible || m == Member::TasteCode || m == Member::TastePicture;
}

// The element's Font, a sub-object reached as "Font" whose members are the element's own.
class FontObject : public Dispatch {
public:
    // The element must outlive this reference, even while a caller still holds the Font that get
    // returned.
    explicit FontObject(ElementModel& owner) : owner_(owner) {}
    std::string className() override { return "Font"; }
    Variant get(std::string_view member, std::span<const Variant>) override {
        return owner_.read(memberOf(member));
    }
    void put(std::string_view member, std::span<const Variant>, const Variant& value) override {
        owner_.assign(memberOf(member), -1, value);
    }
    Variant call(std::string_view, std::span<Variant>) override { throw failure(err::MemberNotSupported); }

private:
    static Member memberOf(std::string_view name) {
        if (name == "Size") return Member::FontSize;
        if (name == "Name") return Member::FontName;
        if (name == "Bold") return Member::FontBold;
        throw failure(err::MemberNotSupported);
    }
    ElementModel& owner_;
};

}  // namespace

// The result points into the static table, so it stays valid; "?" answers for a value outside the
// enum.
std::string_view memberPath(Member member) {
    for (const MemberName& m : Members)
        if (m.member == member) return m.name;
    return "?";
}

// The settings are kept by reference and must outlive the element. The font object gets a
// reference to an element still under construction, which works because it only stores it. A
// weight of 700 or more counts as bold: 400 gives false, 700 gives true.
ElementModel::ElementModel(const ElementSettings& s, ElementObserver* observer)
    : settings_(s), observer_(observer), font_(std::make_shared<FontObject>(*this)), left_(s.left),
      top_(s.top), width_(s.width), height_(s.height), visible_(s.visible), caption_(s.caption),
      fontSize_(s.fontSize), fontName_(s.fontName), fontBold_(s.fontWeight >= 700), alignment_(s.alignment),
      indexString_(s.indexString), enabled_(s.enabled), interval_(s.interval) {}

std::string ElementModel::className() { return std::string(settings_.className); }

// Sets index to -1 for a plain member and to 1 up to KeyCount for an indexed one. A name that the
// kind lacks fails just like an unknown name. On a footer bar, "TasteCode" with the argument 3
// gives index 3; without an argument it is an invalid call, and with 0 or 12 the subscript is out
// of range.
Member ElementModel::memberNamed(std::string_view name, std::span<const Variant> args, int& index) {
    for (const MemberName& m : Members) {
        if (m.name != name || !has(m.member)) continue;
        index = -1;
        if (isIndexed(m.member)) {
            if (args.size() != 1) throw failure(err::InvalidCall);
            index = toInteger(args[0]);
            if (index < 1 || index > KeyCount) throw failure(err::SubscriptOutOfRange);
        } else if (!args.empty()) {
            throw failure(err::InvalidCall);
        }
        return m.member;
    }
    throw failure(err::MemberNotSupported);
}

Variant ElementModel::get(std::string_view member, std::span<const Variant> args) {
    // "Font" yields an object, so it is not in the table; having FontSize stands for having a
    // font. With arguments the name falls through to memberNamed, which finds no match and fails.
    if (member == "Font" && has(Member::FontSize) && args.empty()) return font_;
    int index = -1;
    Member m = memberNamed(member, args, index);
    return read(m, index);
}

void ElementModel::put(std::string_view member, std::span<const Variant> args, const Variant& value) {
    int index = -1;
    Member m = memberNamed(member, args, index);
    assign(m, index, value);
}

Variant ElementModel::call(std::string_view, std::span<Variant>) { throw failure(err::MemberNotSupported); }

// The hook runs before the field is read, so a throwing hook ends the read and a change it makes
// to the element shows in the result.
Variant ElementModel::read(Member m, int index) {
    if (!has(m)) throw failure(err::MemberNotSupported);
    if (observer_) observer_->beforeGet(*this, m);
    return value(m, index);
}

Variant ElementModel::value(Member m, int index) const {
    // No index (-1) maps to entry 0, which memberNamed never hands out. The upper end is not
    // checked here, so an index must already be at most KeyCount.
    auto key = static_cast<std::size_t>(index < 0 ? 0 : index);
    switch (m) {
    case Member::Left: return left_;
    case Member::Top: return top_;
    case Member::Width: return width_;
    case Member::Height: return height_;
    case Member::Visible: return visible_;
    case Member::Caption: return caption_;
    case Member::FontSize: return fontSize_;
    case Member::FontName: return fontName_;
    case Member::FontBold: return fontBold_;
    case Member::FontClass: return fontClass_;
    case Member::Alignment: return alignment_;
    case Member::IndexString: return indexString_;
    case Member::Enabled: return enabled_;
    case Member::Interval: return interval_;
    case Member::TasteVisible: return keyVisible_[key];
    case Member::TasteCode: return keyCode_[key];
    case Member::TastePicture: return keyPicture_[key];
    }
    throw failure(err::MemberNotSupported);
}

// beforePut sees the value as passed, before conversion. If it or the conversion throws, the field
// keeps its old value and afterPut does not run; if afterPut throws, the new value stays.
void ElementModel::assign(Member m, int index, const Variant& value) {
    if (!has(m)) throw failure(err::MemberNotSupported);
    if (observer_) observer_->beforePut(*this, m, index, value);
    store(m, index, value);
    if (observer_) observer_->afterPut(*this, m, index, value);
}

// Checks neither the kind nor the index; assign and configure see to the kind before they come
// here.
void ElementModel::store(Member m, int index, const Variant& value) {
    auto key = static_cast<std::size_t>(index < 0 ? 0 : index);
    switch (m) {
    case Member::Left: left_ = toSingle(value); break;
    case Member::Top: top_ = toSingle(value); break;
    case Member::Width: width_ = toSingle(value); break;
    case Member::Height: height_ = toSingle(value); break;
    case Member::Visible: visible_ = toBoolean(value); break;
    case Member::Caption: caption_ = toText(value); break;
    case Member::FontSize: fontSize_ = toSingle(value); break;
    case Member::FontName: fontName_ = toText(value); break;
    case Member::FontBold: fontBold_ = toBoolean(value); break;
    case Member::FontClass: fontClass_ = toText(value); break;
    case Member::Alignment: alignment_ = toInteger(value); break;
    case Member::IndexString: indexString_ = toText(value); break;
    case Member::Enabled: enabled_ = toBoolean(value); break;
    case Member::Interval: interval_ = toLong(value); break;
    case Member::TasteVisible: keyVisible_[key] = toBoolean(value); break;
    case Member::TasteCode: keyCode_[key] = toInteger(value); break;
    case Member::TastePicture: keyPicture_[key] = toText(value); break;
    }
}

// The empty argument list limits this to plain members: an indexed one such as "TasteCode" fails
// as an invalid call.
void ElementModel::configure(std::string_view member, const Variant& value) {
    int index = -1;
    std::span<const Variant> none;
    store(memberNamed(member, none, index), index, value);
}

}  // namespace sorvanel
