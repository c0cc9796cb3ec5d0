/*
 * Rounds, narrows and calculates numbers, throwing Overflow where a result does not fit. Narrowing
 * tests the range in the wider type before the cast, since an out-of-range floating-point cast to
 * an integer is undefined.
 */
#include "automation/numbers.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "automation/failure.h"

namespace sorvanel {
namespace {

double roundHalfEven(double x) {
    // floor goes towards minus infinity, so the fraction is not negative for negative input
    // either: -2.5 gives -3 and 0.5, and as -3 is odd the result is -2.
    double lower = std::floor(x);
    double fraction = x - lower;
    if (fraction > 0.5) return lower + 1.0;
    if (fraction < 0.5) return lower;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

template <class Int> Int roundInto(double x) {
    if (!std::isfinite(x)) throw failure(err::Overflow);
    double r = roundHalfEven(x);
    // The limits apply to the rounded value: for 16 bits, 32767.4 passes as 32767, while 32767.5
    // becomes 32768 and fails.
    if (r < static_cast<double>(std::numeric_limits<Int>::min()) ||
        r > static_cast<double>(std::numeric_limits<Int>::max()))
        throw failure(err::Overflow);
    return static_cast<Int>(r);
}

std::int16_t checked16(std::int32_t v) {
    if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
        throw failure(err::Overflow);
    return static_cast<std::int16_t>(v);
}

}  // namespace

std::int16_t nearestEven16(double x) { return roundInto<std::int16_t>(x); }
std::uint8_t nearestEven8(double x) { return roundInto<std::uint8_t>(x); }
std::int32_t nearestEven32(double x) { return roundInto<std::int32_t>(x); }

double floorChecked(double x) { return std::floor(checkFinite(x)); }

std::int16_t floor16(double x) {
    double f = floorChecked(x);
    if (f < -32768.0 || f > 32767.0) throw failure(err::Overflow);
    return static_cast<std::int16_t>(f);
}

std::int16_t add16(std::int16_t a, std::int16_t b) { return checked16(std::int32_t{a} + b); }
std::int16_t sub16(std::int16_t a, std::int16_t b) { return checked16(std::int32_t{a} - b); }
std::int16_t mul16(std::int16_t a, std::int16_t b) { return checked16(std::int32_t{a} * b); }

double divide(double a, double b) {
    // Tested first, so 0 / 0 reports the zero divisor and not Overflow.
    if (b == 0.0) throw failure(err::DivisionByZero);
    return checkFinite(a / b);
}

double checkFinite(double x) {
    if (!std::isfinite(x)) throw failure(err::Overflow);
    return x;
}

float toSingle(double x) {
    // Only large magnitudes fail; 1e-50 is too small for single precision and becomes 0.
    if (!std::isfinite(x) || std::fabs(x) > static_cast<double>(FLT_MAX)) throw failure(err::Overflow);
    return static_cast<float>(x);
}

}  // namespace sorvanel
