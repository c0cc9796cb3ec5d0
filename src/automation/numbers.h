#pragma once

#include <cstdint>

// The integer and floating-point rules every statement computes with.
namespace sorvanel {

// Rounds to the nearest integer, ties to the even one; fails with Overflow outside the field.
std::int16_t nearestEven16(double x);
std::uint8_t nearestEven8(double x);
std::int32_t nearestEven32(double x);

// Cuts down to the next lower integer, as pixel snapping and random slots do.
double floorChecked(double x);
std::int16_t floor16(double x);

// 16-bit arithmetic that fails with Overflow instead of wrapping.
std::int16_t add16(std::int16_t a, std::int16_t b);
std::int16_t sub16(std::int16_t a, std::int16_t b);
std::int16_t mul16(std::int16_t a, std::int16_t b);

// Division that fails with "Division by zero" for a zero divisor.
double divide(double a, double b);

// An infinite or undefined result fails with Overflow.
double checkFinite(double x);

// Stores a double as single precision; a value beyond the single range fails with Overflow.
float toSingle(double x);

}  // namespace sorvanel
