#pragma once

#include <charconv>

// Floating-point numbers as text, as std::from_chars and std::to_chars give them: the same
// text on every standard library, also where the library has no floating-point overloads of
// its own (libc++ before 17, Emscripten's), which the build finds out when it is configured.
namespace sorvanel {

// std::from_chars of a double in chars_format::general: an optional '-', then digits with an
// optional point and exponent, or "inf", "infinity", "nan", "nan(chars)" in any letter case;
// no blank, no '+', no hexadecimal. A value beyond the double's range, or one that rounds to
// zero, is result_out_of_range and leaves value as it was.
std::from_chars_result readDouble(const char* first, const char* last, double& value);

// std::to_chars without a format: the fewest significant digits that read back as the same
// value, closest to it, in fixed or scientific notation, whichever is shorter (fixed on a tie);
// a whole number in fixed notation exactly.
std::to_chars_result writeShortest(char* first, char* last, double value);
std::to_chars_result writeShortest(char* first, char* last, float value);

// Whether the standard library's own overloads stand behind readDouble, and writeShortest.
bool standardFromChars();
bool standardToChars();

// The same from the C library's strtod and printf, which every build has: what the three
// above are where the standard library lacks its own, and what the tests hold against them.
namespace portable {
std::from_chars_result readDouble(const char* first, const char* last, double& value);
std::to_chars_result writeShortest(char* first, char* last, double value);
std::to_chars_result writeShortest(char* first, char* last, float value);
}  // namespace portable

}  // namespace sorvanel
