#pragma once

#include <string>
#include <string_view>

#include "automation/variant.h"

namespace sorvanel::json {

// A JSON string literal, quotes included.
std::string quote(std::string_view text);
// The shortest text that reads back as the same number.
std::string number(float v);
std::string number(double v);
// Null as null, Empty as {"empty":true}, Booleans as true and false.
std::string value(const Variant& v);

}  // namespace sorvanel::json
