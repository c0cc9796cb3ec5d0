#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sorvanel {

// The font a language label's font class names.
struct FontClass {
    int points = 0;
    std::string family;
};

// "19LSU": a point size of 1 to 4 digits, then the family's short name (LSU: Lucida Sans
// Unicode). Nothing for a class that is not both a size of at least one point and a known
// family: the label keeps its own font then.
std::optional<FontClass> parseFontClass(std::string_view name);

}  // namespace sorvanel
