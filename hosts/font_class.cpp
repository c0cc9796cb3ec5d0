/*
 * Splits a font class into its leading digits and a short name that must match the family table
 * exactly, letter case included.
 */
#include "hosts/font_class.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace sorvanel {
namespace {

struct Family {
    std::string_view shortName, name;
};

constexpr std::array<Family, 1> Families = {{{"LSU", "Lucida Sans Unicode"}}};

}  // namespace

std::optional<FontClass> parseFontClass(std::string_view name) {
    // With digits alone the search gives npos, so min turns it into the whole length and the
    // family name left over is empty.
    const std::size_t digits = std::min(name.find_first_not_of("0123456789"), name.size());
    // Four digits at most keep points within 9999, so from_chars cannot overflow the int.
    if (digits == 0 || digits > 4) return std::nullopt;
    const std::string_view shortName = name.substr(digits);
    const auto family = std::find_if(Families.begin(), Families.end(),
                                     [&](const Family& f) { return f.shortName == shortName; });
    if (family == Families.end()) return std::nullopt;
    int points = 0;
    std::from_chars(name.data(), name.data() + digits, points);
    // "0LSU" and "000LSU" pass the digit count and end here.
    if (points == 0) return std::nullopt;
    return FontClass{points, std::string(family->name)};
}

}  // namespace sorvanel
