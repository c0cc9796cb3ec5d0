// The value conversions on any text or number, against the rules written down here:
// what a value stands for as a number, ties to even, and the range of each field.
//
// Input: a kind byte, then the value: the text itself, or the bytes of a number.
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "automation/conversions.h"
#include "automation/failure.h"

using namespace sorvanel;

namespace {

// A conversion's outcome: its value, or the number of the failure.
template <class T> struct Outcome {
    std::optional<T> value;
    std::int32_t failure = 0;
    bool operator==(const Outcome&) const = default;
};
template <class T> Outcome<T> fails(std::int32_t n) { return {std::nullopt, n}; }

template <class T, class F> Outcome<T> attempt(F&& convert) {
    try {
        return {convert(), 0};
    } catch (const Failure& f) {
        return fails<T>(f.number());
    }
}

bool blank(char c) { return c == ' ' || c == '\t'; }

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

// A number as text: blanks around it, a sign, digits with at most one point (at least one
// digit), and an exponent. A value beyond the double range, or one that is not zero and
// still comes out as zero, does not fit.
Outcome<double> textNumber(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && blank(s[b])) ++b;
    while (e > b && blank(s[e - 1])) --e;
    const std::string t = s.substr(b, e - b);
    if (t.empty()) return fails<double>(err::TypeMismatch);  // blanks alone are not the empty text
    if (sameLetters(t, "true")) return {-1.0, 0};
    if (sameLetters(t, "false")) return {0.0, 0};
    std::size_t i = 0;
    if (t[i] == '+' || t[i] == '-') ++i;
    std::size_t digits = 0, nonZero = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9') {
            ++digits;
            nonZero += t[i] != '0';
        } else if (t[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) return fails<double>(err::TypeMismatch);
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        const std::size_t start = j;
        while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j;
        if (j == start) return fails<double>(err::TypeMismatch);
        i = j;
    }
    if (i != t.size()) return fails<double>(err::TypeMismatch);
    const double v = std::strtod(t.c_str(), nullptr);
    if (std::isinf(v) || (v == 0 && nonZero > 0)) return fails<double>(err::Overflow);
    return {v, 0};
}

Outcome<double> numeric(const Variant& v) {
    switch (v.type()) {
    case Variant::Type::Empty: return {0.0, 0};
    case Variant::Type::Null: return fails<double>(err::InvalidUseOfNull);
    case Variant::Type::Boolean: return {v.as<Boolean>().value ? -1.0 : 0.0, 0};
    case Variant::Type::Byte: return {static_cast<double>(v.as<std::uint8_t>()), 0};
    case Variant::Type::Integer: return {static_cast<double>(v.as<std::int16_t>()), 0};
    case Variant::Type::Long: return {static_cast<double>(v.as<std::int32_t>()), 0};
    case Variant::Type::Single: return {double{v.as<float>()}, 0};
    case Variant::Type::Double: return {v.as<double>(), 0};
    case Variant::Type::Text: return v.as<std::string>().empty() ? Outcome<double>{0.0, 0} : textNumber(v.as<std::string>());
    case Variant::Type::Reference: return fails<double>(err::TypeMismatch);
    }
    return fails<double>(err::TypeMismatch);
}

// Ties to even by the floating-point unit itself; out of [low, high] does not fit.
template <class T> Outcome<T> rounded(const Variant& v, double low, double high) {
    const Outcome<double> n = numeric(v);
    if (!n.value) return fails<T>(n.failure);
    if (!std::isfinite(*n.value)) return fails<T>(err::Overflow);
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(*n.value);
    if (r < low || r > high) return fails<T>(err::Overflow);
    return {static_cast<T>(r), 0};
}

Outcome<bool> truth(const Variant& v) {
    if (v.type() == Variant::Type::Boolean) return {v.as<Boolean>().value, 0};
    const Outcome<double> n = numeric(v);
    if (!n.value) return fails<bool>(n.failure);
    if (std::isnan(*n.value)) return fails<bool>(err::TypeMismatch);
    return {*n.value != 0, 0};
}

Outcome<float> single(const Variant& v) {
    const Outcome<double> n = numeric(v);
    if (!n.value) return fails<float>(n.failure);
    if (!std::isfinite(*n.value) || std::fabs(*n.value) > FLT_MAX) return fails<float>(err::Overflow);
    return {static_cast<float>(*n.value), 0};
}

template <class T> void expectSame(const char* what, const Outcome<T>& actual, const Outcome<T>& expected, const Variant& v) {
    if (actual == expected) return;  // no conversion gives NaN, so == is exact here
    std::string value = v.type() == Variant::Type::Text ? "text '" + v.as<std::string>() + "'" : std::string(typeName(v.type()));
    if (v.type() == Variant::Type::Double) value += " " + std::to_string(v.as<double>());
    if (v.type() == Variant::Type::Single) value += " " + std::to_string(v.as<float>());
    std::fprintf(stderr, "MISMATCH: %s of %s: failure %d vs %d, %s\n", what, value.c_str(), actual.failure, expected.failure,
                 actual.value.has_value() == expected.value.has_value() ? "values differ" : "one has no value");
    std::abort();
}

template <class T> T take(const std::uint8_t*& data, std::size_t& size) {
    T v{};
    std::memcpy(&v, data, std::min(sizeof v, size));
    const std::size_t n = std::min(sizeof v, size);
    data += n;
    size -= n;
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t kind = *data++;
    --size;
    Variant v;
    switch (kind % 10) {
    case 0: v = Variant(std::string(reinterpret_cast<const char*>(data), size)); break;
    case 1: v = Variant(take<double>(data, size)); break;
    case 2: v = Variant(take<float>(data, size)); break;
    case 3: v = Variant(take<std::int16_t>(data, size)); break;
    case 4: v = Variant(take<std::int32_t>(data, size)); break;
    case 5: v = Variant(take<std::uint8_t>(data, size)); break;
    case 6: v = Variant(Boolean{(take<std::uint8_t>(data, size) & 1) != 0}); break;
    case 7: v = kind & 0x80 ? Variant(Null{}) : Variant(); break;
    case 8: {
        // A double written out as text, so that the text path sees every kind of number.
        char text[64];
        std::snprintf(text, sizeof text, kind & 0x80 ? " %.17g\t" : "%.3f", take<double>(data, size));
        v = Variant(std::string(text));
        break;
    }
    default: {
        // A small number with a half in it, written as text: the ties of every field.
        const auto n = take<std::int32_t>(data, size);
        v = Variant(std::to_string(n % 70000) + ".5");
        break;
    }
    }

    using std::uint8_t;
    expectSame("byte", attempt<uint8_t>([&] { return toByte(v); }), rounded<uint8_t>(v, 0, 255), v);
    expectSame("16-bit", attempt<std::int16_t>([&] { return toInteger(v); }), rounded<std::int16_t>(v, -32768, 32767), v);
    expectSame("32-bit", attempt<std::int32_t>([&] { return toLong(v); }), rounded<std::int32_t>(v, -2147483648.0, 2147483647.0), v);
    expectSame("Boolean", attempt<bool>([&] { return toBoolean(v); }), truth(v), v);
    expectSame("single", attempt<float>([&] { return toSingle(v); }), single(v), v);
    return 0;
}
