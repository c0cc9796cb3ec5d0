/*
 * Decides how a heading is aligned, which font it uses and which text it shows. The overloads that
 * take an ElementModel only read its properties and leave the decision to the plain ones or to
 * languageText.
 */
#include "hosts/heading.h"

#include "hosts/font_class.h"

namespace sorvanel {

HeadingLayout headingLayout(std::int16_t alignment) {
    const bool mirrored = alignment >= 3 && alignment <= 5;
    // Mirrored values fold onto 0 to 2 and then swap sides: 4 becomes 1, which is Right unmirrored
    // and so Left here.
    switch (mirrored ? alignment - 3 : alignment) {
    case 1: return {mirrored ? HeadingAlign::Left : HeadingAlign::Right, mirrored};
    case 2: return {HeadingAlign::Centre, mirrored};
    default: return {mirrored ? HeadingAlign::Right : HeadingAlign::Left, mirrored};
    }
}

HeadingFont headingFont(const ElementModel& label) {
    return headingFont(label.fontClass(), {label.fontName(), label.fontSize(), label.fontBold()});
}

HeadingFont headingFont(std::string_view fontClass, const HeadingFont& own) {
    // A font class carries no weight, so bold comes from the label's own font even when family and
    // size are replaced.
    if (const auto named = parseFontClass(fontClass)) return {named->family, double(named->points), own.bold};
    return own;
}

std::string headingIndex(const ElementModel& label) {
    const Variant value = label.value(Member::IndexString);
    // A value of another type counts as no index string, so the caption is shown.
    return value.holds<std::string>() ? value.as<std::string>() : std::string();
}

std::string headingText(const ElementModel& label, std::string_view language, const TableFinder& find, const Warn& warn) {
    const std::string index = headingIndex(label);
    return index.empty() ? label.caption() : languageText(index, language, find, warn);
}

}  // namespace sorvanel
