#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "hosts/language_table.h"
#include "platform/element_model.h"

// The heading, the host's language label on the panel, as every stand-in shows it: its text,
// its font and where the text stands.
namespace sorvanel {

enum class HeadingAlign : std::uint8_t { Left, Right, Centre };

struct HeadingLayout {
    HeadingAlign align;  // where the text stands on the screen
    bool rightToLeft;    // read from right to left
    bool operator==(const HeadingLayout&) const = default;
};

// Alignments 0, 1, 2 are left, right and centre; 3, 4, 5 the same in right-to-left layout,
// where the reading direction turns the sides: 3 sits at the right, 4 at the left. Any other
// value sits at the left, as 0 does.
HeadingLayout headingLayout(std::int16_t alignment);

// The room the text keeps from the label's left and right edges, in pixels.
inline constexpr int HeadingMargin = 4;

struct HeadingFont {
    std::string family;
    double points;  // 0: the screen's default size
    bool bold;
    bool operator==(const HeadingFont&) const = default;
};

// The family and size its font class names ("19LSU"), or else its own font; a label that
// keeps its own properties gives its font class and font.
HeadingFont headingFont(const ElementModel& label);
HeadingFont headingFont(std::string_view fontClass, const HeadingFont& own);

// The label's index string "@Module.N" when it has one; empty when it shows its caption.
std::string headingIndex(const ElementModel& label);

// What the label shows: the text its index string names in the host's language (with the
// fallbacks of languageText), or its caption where it has no index string.
std::string headingText(const ElementModel& label, std::string_view language, const TableFinder& find, const Warn& warn);

}  // namespace sorvanel
