/*
 * Turns a Variant into a number, a truth value or text, and names its type. The numeric
 * conversions all go through numericValue, which reduces the value to one double, with parseNumber
 * reading text on the way, and then fit that double to the target type. toText goes the other way
 * and writes numbers through the numberText overloads. A value that cannot be converted ends in a
 * thrown failure, not in a default.
 */
#include "automation/conversions.h"

#include <cmath>
#include <cstdio>

#include "automation/decimal_chars.h"
#include "automation/dispatch.h"
#include "automation/failure.h"
#include "automation/numbers.h"

namespace sorvanel {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The view returned points into the caller's characters, which must outlive it.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// The number a value stands for; Empty and empty text are 0.
double numericValue(const Variant& v) {
    switch (v.type()) {
    case Variant::Type::Empty: return 0.0;
    case Variant::Type::Null: throw failure(err::InvalidUseOfNull);
    // True counts as -1, not 1, and so does the text "True" below.
    case Variant::Type::Boolean: return v.as<Boolean>().value ? -1.0 : 0.0;
    case Variant::Type::Byte: return v.as<std::uint8_t>();
    case Variant::Type::Integer: return v.as<std::int16_t>();
    case Variant::Type::Long: return v.as<std::int32_t>();
    case Variant::Type::Single: return v.as<float>();
    case Variant::Type::Double: return v.as<double>();
    case Variant::Type::Text: {
        const std::string& s = v.as<std::string>();
        // Only text of no length is 0. Text of blanks alone goes on to parseNumber, has nothing
        // left after trimming and fails with TypeMismatch.
        if (s.empty()) return 0.0;
        std::string_view t = trimBlanks(s);
        if (equalsIgnoringCase(t, "True")) return -1.0;
        if (equalsIgnoringCase(t, "False")) return 0.0;
        return parseNumber(s);
    }
    case Variant::Type::Reference: throw failure(err::TypeMismatch);
    }
    throw failure(err::TypeMismatch);
}

// The result must fit in 63 characters, since snprintf returns the length it wanted, not the
// length it wrote. "%.15G" needs at most 22, as in -1.23456789012345E-308.
template <class... Args> std::string format(const char* pattern, Args... args) {
    char buffer[64];
    int n = std::snprintf(buffer, sizeof buffer, pattern, args...);
    return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

}  // namespace

double parseNumber(std::string_view text) {
    std::string_view t = trimBlanks(text);
    bool negative = false;
    // One sign is taken off here, so the second in "--5" meets the digit check below and fails.
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    // from_chars would also take "inf" and "nan", which are no numbers here.
    if (t.empty() || !(std::isdigit(static_cast<unsigned char>(t.front())) || t.front() == '.'))
        throw failure(err::TypeMismatch);
    double value = 0.0;
    auto [end, ec] = readDouble(t.data(), t.data() + t.size(), value);
    // Checked before the range, so Overflow is reported only where the whole text was read as a
    // number.
    if (end != t.data() + t.size()) throw failure(err::TypeMismatch);
    if (ec == std::errc::result_out_of_range) throw failure(err::Overflow);
    if (ec != std::errc()) throw failure(err::TypeMismatch);
    return negative ? -value : value;
}

std::uint8_t toByte(const Variant& v) { return nearestEven8(numericValue(v)); }
std::int16_t toInteger(const Variant& v) { return nearestEven16(numericValue(v)); }
std::int32_t toLong(const Variant& v) { return nearestEven32(numericValue(v)); }
float toSingle(const Variant& v) { return toSingle(numericValue(v)); }
double toDouble(const Variant& v) { return checkFinite(numericValue(v)); }

bool toBoolean(const Variant& v) {
    if (v.type() == Variant::Type::Boolean) return v.as<Boolean>().value;
    double n = numericValue(v);
    // NaN compares unequal to 0 and would come out as true. Only a Single or Double can bring it,
    // as parseNumber refuses "nan".
    if (std::isnan(n)) throw failure(err::TypeMismatch);
    return n != 0.0;
}

std::string numberText(std::int32_t v) { return std::to_string(v); }

std::string numberText(float v) {
    // Seven digits hide what widening adds: 0.1f is 0.100000001490116 as a double but gives "0.1".
    // 12345678 gives "1.234568E+07".
    std::string s = format("%.7G", static_cast<double>(v));
    return s == "-0" ? "0" : s;
}

std::string numberText(double v) {
    std::string s = format("%.15G", v);
    // Negative zero is printed as "-0" and loses its sign here.
    return s == "-0" ? "0" : s;
}

std::string toText(const Variant& v) {
    switch (v.type()) {
    case Variant::Type::Empty: return {};
    case Variant::Type::Null: throw failure(err::InvalidUseOfNull);
    case Variant::Type::Boolean: return v.as<Boolean>().value ? "True" : "False";
    case Variant::Type::Byte: return numberText(std::int32_t{v.as<std::uint8_t>()});
    case Variant::Type::Integer: return numberText(std::int32_t{v.as<std::int16_t>()});
    case Variant::Type::Long: return numberText(v.as<std::int32_t>());
    case Variant::Type::Single: return numberText(v.as<float>());
    case Variant::Type::Double: return numberText(v.as<double>());
    case Variant::Type::Text: return v.as<std::string>();
    case Variant::Type::Reference: throw failure(err::TypeMismatch);
    }
    throw failure(err::TypeMismatch);
}

const char* typeName(Variant::Type type) {
    switch (type) {
    case Variant::Type::Empty: return "Empty";
    case Variant::Type::Null: return "Null";
    case Variant::Type::Boolean: return "Boolean";
    case Variant::Type::Byte: return "Byte";
    case Variant::Type::Integer: return "Integer";
    case Variant::Type::Long: return "Long";
    case Variant::Type::Single: return "Single";
    case Variant::Type::Double: return "Double";
    case Variant::Type::Text: return "Text";
    case Variant::Type::Reference: return "Object";
    }
    // Reached only by a value that is none of the cases above. With no default label, a compiler
    // can warn when a new type lacks its case.
    return "Unknown";
}

}  // namespace sorvanel
