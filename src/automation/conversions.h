#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "automation/variant.h"

// The automation conversions of a value into a typed field. Each fails with
// Overflow (6), Type mismatch (13) or Invalid use of Null (94); an empty value
// (Empty or empty text) gives 0, false or empty text.
namespace sorvanel {

std::uint8_t toByte(const Variant& v);
std::int16_t toInteger(const Variant& v);
std::int32_t toLong(const Variant& v);
bool toBoolean(const Variant& v);
float toSingle(const Variant& v);
double toDouble(const Variant& v);
std::string toText(const Variant& v);

// Reads text as a number: invariant decimal point, blanks around it allowed.
// Fails with Type mismatch when the text is no number.
double parseNumber(std::string_view text);

// The decimal text of a number, without a leading blank ("3", "-1", "0.8").
std::string numberText(std::int32_t v);
std::string numberText(float v);
std::string numberText(double v);

}  // namespace sorvanel
