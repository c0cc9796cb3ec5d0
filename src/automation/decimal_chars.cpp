#include "automation/decimal_chars.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

// The build's configure step says whether the standard library has the floating-point
// overloads; a build that does not ask takes what the library's feature macro says.
#ifndef SORVANEL_STD_FLOAT_FROM_CHARS
#if defined(__cpp_lib_to_chars)
#define SORVANEL_STD_FLOAT_FROM_CHARS 1
#else
#define SORVANEL_STD_FLOAT_FROM_CHARS 0
#endif
#endif
#ifndef SORVANEL_STD_FLOAT_TO_CHARS
#if defined(__cpp_lib_to_chars)
#define SORVANEL_STD_FLOAT_TO_CHARS 1
#else
#define SORVANEL_STD_FLOAT_TO_CHARS 0
#endif
#endif

namespace sorvanel {

std::from_chars_result readDouble(const char* first, const char* last, double& value) {
#if SORVANEL_STD_FLOAT_FROM_CHARS
    return std::from_chars(first, last, value, std::chars_format::general);
#else
    return portable::readDouble(first, last, value);
#endif
}

namespace {

template <class T> std::to_chars_result shortestOf(char* first, char* last, T value) {
#if SORVANEL_STD_FLOAT_TO_CHARS
    return std::to_chars(first, last, value);
#else
    return portable::writeShortest(first, last, value);
#endif
}

}  // namespace

std::to_chars_result writeShortest(char* first, char* last, double value) { return shortestOf(first, last, value); }
std::to_chars_result writeShortest(char* first, char* last, float value) { return shortestOf(first, last, value); }

bool standardFromChars() { return SORVANEL_STD_FLOAT_FROM_CHARS; }
bool standardToChars() { return SORVANEL_STD_FLOAT_TO_CHARS; }

namespace portable {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether [p, last) begins with word, in any letter case.
bool startsWith(const char* p, const char* last, const char* word) {
    const std::size_t n = std::strlen(word);
    if (static_cast<std::size_t>(last - p) < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (lower(p[i]) != word[i]) return false;
    return true;
}

// The end of the digits from p on.
const char* digitsFrom(const char* p, const char* last) {
    while (p != last && isDigit(*p)) ++p;
    return p;
}

// strtod reads the decimal point of the C library's locale, which a program may have set.
std::string inCLocale(const char* first, const char* last) {
    std::string text(first, last);
    const char* point = std::localeconv()->decimal_point;
    if (point && std::strcmp(point, ".") != 0) {
        const std::size_t at = text.find('.');
        if (at != std::string::npos) text.replace(at, 1, point);
    }
    return text;
}

struct Decimal {
    std::string digits;  // the significant digits, the first not 0 unless the value is 0
    int exponent = 0;    // of the first digit: digits[0].digits[1...] × 10^exponent
};

// The correctly rounded decimal of value with that many significant digits.
Decimal roundedTo(double value, int digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, value);
    Decimal d;
    const char* p = buffer;
    for (; *p && *p != 'e'; ++p)
        if (isDigit(*p)) d.digits += *p;
    d.exponent = std::atoi(p + 1);
    return d;
}

// The decimal one unit of its last digit above or below.
Decimal neighbour(Decimal d, int step) {
    std::string& s = d.digits;
    int i = static_cast<int>(s.size()) - 1;
    if (step > 0) {
        for (; i >= 0 && s[static_cast<std::size_t>(i)] == '9'; --i) s[static_cast<std::size_t>(i)] = '0';
        if (i < 0) {
            s.insert(s.begin(), '1');
            s.pop_back();
            ++d.exponent;
        } else {
            ++s[static_cast<std::size_t>(i)];
        }
    } else {
        for (; i >= 0 && s[static_cast<std::size_t>(i)] == '0'; --i) s[static_cast<std::size_t>(i)] = '9';
        if (i < 0) return {};
        --s[static_cast<std::size_t>(i)];
        if (s.front() == '0') {
            // 1000 less one unit is 999 with one digit fewer: the same count needs a 9 after it.
            s.erase(s.begin());
            s.push_back('9');
            --d.exponent;
        }
    }
    return d;
}

template <class T> T readBack(const Decimal& d) {
    if (d.digits.empty()) return T(-1);
    std::string text = d.digits.substr(0, 1) + "." + d.digits.substr(1) + "e" + std::to_string(d.exponent);
    text = inCLocale(text.data(), text.data() + text.size());
    if constexpr (sizeof(T) == sizeof(float)) return std::strtof(text.c_str(), nullptr);
    else return std::strtod(text.c_str(), nullptr);
}

// The fewest digits that read back as value (positive and finite), closest to it: the
// correctly rounded decimal of each length, or, beside a power of two where the gap below is
// half the gap above, its neighbour above, which may read back where it does not.
template <class T> Decimal shortest(T value) {
    const int most = sizeof(T) == sizeof(float) ? 9 : 17;
    for (int n = 1; n < most; ++n) {
        const Decimal d = roundedTo(static_cast<double>(value), n);
        if (readBack<T>(d) == value) return d;
        for (int step : {1, -1}) {
            const Decimal other = neighbour(d, step);
            if (readBack<T>(other) == value) return other;
        }
    }
    return roundedTo(static_cast<double>(value), most);
}

std::to_chars_result put(char* first, char* last, const std::string& text) {
    if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

template <class T> std::to_chars_result shortestText(char* first, char* last, T value) {
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value)) return put(first, last, sign + "nan");
    if (std::isinf(value)) return put(first, last, sign + "inf");
    if (value == 0) return put(first, last, sign + "0");
    const Decimal d = shortest(std::fabs(value));
    const std::string& digits = d.digits;
    const int n = static_cast<int>(digits.size()), x = d.exponent;

    std::string scientific = sign + digits.substr(0, 1);
    if (n > 1) scientific += "." + digits.substr(1);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", x < 0 ? '-' : '+', x < 0 ? -x : x);
    scientific += exponent;

    std::string fixed;
    if (x >= n - 1) {
        // A whole number: its exact digits, which the shortest digits padded with zeros need not be.
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(value));
        fixed = whole;
    } else if (x >= 0) {
        fixed = sign + digits.substr(0, static_cast<std::size_t>(x + 1)) + "." + digits.substr(static_cast<std::size_t>(x + 1));
    } else {
        fixed = sign + "0." + std::string(static_cast<std::size_t>(-x - 1), '0') + digits;
    }
    return put(first, last, fixed.size() <= scientific.size() ? fixed : scientific);
}

}  // namespace

std::from_chars_result readDouble(const char* first, const char* last, double& value) {
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    if (startsWith(p, last, "inf")) {
        p += startsWith(p, last, "infinity") ? 8 : 3;
        value = negative ? -HUGE_VAL : HUGE_VAL;
        return {p, std::errc()};
    }
    if (startsWith(p, last, "nan")) {
        p += 3;
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last && (isDigit(*q) || (lower(*q) >= 'a' && lower(*q) <= 'z') || *q == '_')) ++q;
            if (q != last && *q == ')') p = q + 1;
        }
        value = std::copysign(std::nan(""), negative ? -1.0 : 1.0);
        return {p, std::errc()};
    }
    const char* whole = digitsFrom(p, last);
    const char* end = whole;
    if (end != last && *end == '.') end = digitsFrom(end + 1, last);
    // A number has a digit before or after its point; the point alone is none.
    if (whole == p && end - whole <= 1) return {first, std::errc::invalid_argument};
    if (end != last && (*end == 'e' || *end == 'E')) {
        const char* q = end + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (const char* digits = digitsFrom(q, last); digits != q) end = digits;
    }
    const std::string text = inCLocale(first, end);
    errno = 0;
    const double read = std::strtod(text.c_str(), nullptr);
    if (errno == ERANGE && (std::isinf(read) || read == 0)) return {end, std::errc::result_out_of_range};
    value = read;
    return {end, std::errc()};
}

std::to_chars_result writeShortest(char* first, char* last, double value) { return shortestText(first, last, value); }
std::to_chars_result writeShortest(char* first, char* last, float value) { return shortestText(first, last, value); }

}  // namespace portable
}  // namespace sorvanel
