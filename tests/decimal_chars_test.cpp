// Floating-point numbers as text: the build's readDouble and writeShortest, and the C library's
// fallback beneath them, each against what libstdc++'s std::from_chars and std::to_chars give
// (the expected columns), and, where this build's standard library has them, against them on
// many values at random.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "automation/decimal_chars.h"

using namespace sorvanel;

namespace {

// Runs tables of texts and numbers through the build's conversions and the portable ones, then
// compares the portable ones with the standard library on random input. Readers and writers are
// passed as callables to checkRead and checkWrite, so that both implementations meet the same
// rows. A read is judged by the characters used, the error code and the value, a write by its
// exact text. Doubles are compared by sameDouble, because plain equality cannot tell the zeros
// apart or match a NaN.
constexpr double Unchanged = -7.25;
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct ReadCase {
    const char* text;
    // Characters consumed from the start of the text: 0 where there is no number, but the whole
    // number where it is out of range, as the 5 of "1e400".
    int used;
    std::errc ec;
    double value;  // Unchanged where a failure leaves it as it was
};

// Several rows sit on a rounding edge. 9007199254740993 is 2^53 + 1, halfway between two doubles,
// and goes to the even one, ...992. Half the smallest subnormal lies between
// 2.4703282292062327e-324, which would round to zero and is out of range, and ...328e-324, which
// rounds up to that subnormal.
const ReadCase ReadCases[] = {
    {"1", 1, std::errc(), 1},
    {"-1", 2, std::errc(), -1},
    {"+1", 0, std::errc::invalid_argument, Unchanged},
    {" 1", 0, std::errc::invalid_argument, Unchanged},
    {"", 0, std::errc::invalid_argument, Unchanged},
    {"-", 0, std::errc::invalid_argument, Unchanged},
    {".", 0, std::errc::invalid_argument, Unchanged},
    {"e5", 0, std::errc::invalid_argument, Unchanged},
    {".5", 2, std::errc(), 0.5},
    {"5.", 2, std::errc(), 5},
    {"-.5", 3, std::errc(), -0.5},
    {"1.2.3", 3, std::errc(), 1.2},
    {"1,5", 1, std::errc(), 1},
    {"00012", 5, std::errc(), 12},
    {"-0", 2, std::errc(), -0.0},
    // An exponent only with its digits.
    {"1e", 1, std::errc(), 1},
    {"1e+", 1, std::errc(), 1},
    {"1e5", 3, std::errc(), 1e5},
    {"1E-5", 4, std::errc(), 1e-5},
    {"1e-0", 4, std::errc(), 1},
    {"1e0000000000000000000000000003", 30, std::errc(), 1000},
    {"0e99999999999", 13, std::errc(), 0},
    {"0.000000000000000000000000000000000000001e39", 44, std::errc(), 1},
    {"123456789012345678901234567890", 30, std::errc(), 123456789012345678901234567890.0},
    // No hexadecimal in the general format: the 0 before the x.
    {"0x1p4", 1, std::errc(), 0},
    {"0x10", 1, std::errc(), 0},
    {"-0x1", 2, std::errc(), -0.0},
    // Infinities and NaN, in any letter case, the longest form taken.
    {"inf", 3, std::errc(), Inf},
    {"-inf", 4, std::errc(), -Inf},
    {"INF", 3, std::errc(), Inf},
    {"infinity", 8, std::errc(), Inf},
    {"InFiNiTy!", 8, std::errc(), Inf},
    {"infinit", 3, std::errc(), Inf},
    {"nan", 3, std::errc(), NaN},
    {"-nan", 4, std::errc(), -NaN},
    {"nan(123)", 8, std::errc(), NaN},
    {"NaN(abc_1)", 10, std::errc(), NaN},
    {"nan(", 3, std::errc(), NaN},
    {"nan(1-2)", 3, std::errc(), NaN},
    // Beyond the range, and below it: out of range, the value left as it was.
    {"1e400", 5, std::errc::result_out_of_range, Unchanged},
    {"-1e400", 6, std::errc::result_out_of_range, Unchanged},
    {"1.7976931348623157e308", 22, std::errc(), 1.7976931348623157e308},
    {"1.7976931348623158e308", 22, std::errc(), 1.7976931348623157e308},
    {"1.7976931348623159e308", 22, std::errc::result_out_of_range, Unchanged},
    {"1e-400", 6, std::errc::result_out_of_range, Unchanged},
    {"1e-99999999999999999999", 23, std::errc::result_out_of_range, Unchanged},
    {"2.4703282292062327e-324", 23, std::errc::result_out_of_range, Unchanged},
    {"2.4703282292062328e-324", 23, std::errc(), 4.9406564584124654e-324},
    {"4e-320", 6, std::errc(), 4e-320},
    {"2.2250738585072011e-308", 23, std::errc(), 2.2250738585072009e-308},
    {"0.1", 3, std::errc(), 0.1},
    {"9007199254740993", 16, std::errc(), 9007199254740992.0},
};

// The bits of a value, or a value of those bits (std::bit_cast, which Emscripten's library lacks).
template <class To, class From> To bitsOf(From from) {
    // With different sizes the copy below would read past the source or take only part of it.
    static_assert(sizeof(To) == sizeof(From));
    To to;
    // Copying the bytes is defined behaviour, where reading the value through a pointer of the
    // other type would not be.
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// Bits are compared because 0.0 == -0.0 holds, while the tables tell "0" from "-0".
bool sameDouble(double a, double b) {
    // A NaN's payload is not compared, only its sign, so "nan(123)" matches the plain NaN of its
    // row and "-nan" needs the negative one.
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
    return bitsOf<std::uint64_t>(a) == bitsOf<std::uint64_t>(b);
}

template <class Read> void checkRead(const char* name, Read read) {
    for (const ReadCase& c : ReadCases) {
        // Set anew for each row: no row expects -7.25 as a number read, so a reader that writes
        // its result before it reports a failure is caught.
        double v = Unchanged;
        // The end is passed explicitly, so the empty text is an empty range whose two pointers are
        // equal.
        const auto [end, ec] = read(c.text, c.text + std::strlen(c.text), v);
        EXPECT_EQ(end - c.text, c.used) << name << " \"" << c.text << '"';
        EXPECT_EQ(ec, c.ec) << name << " \"" << c.text << '"';
        EXPECT_TRUE(sameDouble(v, c.value)) << name << " \"" << c.text << "\" gave " << v << ", not " << c.value;
    }
}

struct WriteCase {
    double value;
    const char* text;
};

// The shorter of fixed and scientific notation is expected, and fixed on a tie: 1e-4 gives "1e-04"
// because "0.0001" is one character longer, while 0.001 stays fixed because "1e-03" is just as
// long. 123456789012345680000 takes 21 digits in fixed notation against 22 characters with an
// exponent, so it is fixed as well.
const WriteCase WriteCases[] = {
    {0.0, "0"},
    {-0.0, "-0"},
    {1, "1"},
    {-1.5, "-1.5"},
    {0.1, "0.1"},
    {0.3, "0.3"},
    {2.0 / 3, "0.6666666666666666"},
    {100, "100"},
    {123456, "123456"},
    {1e15, "1e+15"},
    {1e16, "1e+16"},
    {1e21, "1e+21"},
    {1e22, "1e+22"},
    {1e23, "1e+23"},
    {1e-4, "1e-04"},
    {1e-5, "1e-05"},
    {1e-7, "1e-07"},
    {1.5e-5, "1.5e-05"},
    {0.001, "0.001"},
    {793.5, "793.5"},
    {9007199254740992.0, "9007199254740992"},
    // A whole number in fixed notation is written exactly, not as its shortest digits padded.
    {123456789012345680000.0, "123456789012345683968"},
    {12345678901234567890.0, "12345678901234567168"},
    {5e-324, "5e-324"},
    {2.2250738585072014e-308, "2.2250738585072014e-308"},
    {1.7976931348623157e308, "1.7976931348623157e+308"},
    // Beside a power of two the gap below is half the gap above.
    {9007199254740994.0, "9007199254740994"},
    {0x1p-1022, "2.2250738585072014e-308"},
    {0x1p+1023, "8.98846567431158e+307"},
    {0x1p-44, "5.684341886080802e-14"},
    {Inf, "inf"},
    {-Inf, "-inf"},
    {NaN, "nan"},
};

// Floats have their own table because the shortest digits depend on the type: 0.1f is "0.1" as a
// float, but widened to double it would need 0.10000000149011612.
struct WriteFloatCase {
    float value;
    const char* text;
};

const WriteFloatCase WriteFloatCases[] = {
    {0.1f, "0.1"},         {1e10f, "1e+10"},         {1.2345678e10f, "12345677824"}, {16777216.0f, "16777216"},
    {3.4028235e38f, "3.4028235e+38"}, {1e-45f, "1e-45"}, {1.0f / 3, "0.33333334"},       {-0.0f, "-0"},
    {0x1p-126f, "1.1754944e-38"},     {793.5f, "793.5"}, {0x1p+100f, "1.2676506e+30"},
};

template <class T, class Write> std::string written(Write write, T value) {
    // Ample for the shortest form, whose longest double, such as -2.2250738585072014e-308, takes
    // 24 characters.
    char buffer[64];
    const auto [end, ec] = write(buffer, buffer + sizeof buffer, value);
    // The text is cut at the returned end, as no terminating zero is relied on; "(failed)" matches
    // no expected text, so an error shows up as a mismatch.
    return ec == std::errc() ? std::string(buffer, end) : "(failed)";
}

// The writer must accept both double and float, since one callable goes through both tables.
template <class Write> void checkWrite(const char* name, Write write) {
    for (const WriteCase& c : WriteCases)
        EXPECT_EQ(written<double>(write, c.value), c.text) << name << " of " << c.value;
    for (const WriteFloatCase& c : WriteFloatCases)
        EXPECT_EQ(written<float>(write, c.value), c.text) << name << " of " << c.value << "f";
}

}  // namespace

TEST(DecimalChars, ReadsAsTheStandardLibraryReads) {
    // The name given with each reader appears in the failure messages and tells which of the two
    // went wrong.
    checkRead("readDouble", [](const char* f, const char* l, double& v) { return readDouble(f, l, v); });
    checkRead("portable::readDouble", [](const char* f, const char* l, double& v) { return portable::readDouble(f, l, v); });
}

TEST(DecimalChars, WritesTheShortestRoundTripAsTheStandardLibraryWrites) {
    // The auto parameter keeps the value's own type; a double parameter would widen the floats and
    // give them the digits of a double.
    checkWrite("writeShortest", [](char* f, char* l, auto v) { return writeShortest(f, l, v); });
    checkWrite("portable::writeShortest", [](char* f, char* l, auto v) { return portable::writeShortest(f, l, v); });
}

TEST(DecimalChars, AWriteThatDoesNotFitFailsAsTheStandardLibrarySays) {
    // The unary plus turns each lambda into a plain function pointer; two lambdas have different
    // types and could not share one list.
    for (auto write : {+[](char* f, char* l, double v) { return writeShortest(f, l, v); },
                       +[](char* f, char* l, double v) { return portable::writeShortest(f, l, v); }}) {
        char buffer[4];
        // "0.125" needs five characters and the buffer has four.
        const auto [end, ec] = write(buffer, buffer + sizeof buffer, 0.125);
        EXPECT_EQ(ec, std::errc::value_too_large);
        // On failure the returned pointer is the end of the buffer, not the place where writing
        // stopped.
        EXPECT_EQ(end, buffer + sizeof buffer);
        // "0.25" fills the four characters exactly, so no room may be demanded for a terminating
        // zero.
        EXPECT_EQ(write(buffer, buffer + sizeof buffer, 0.25).ec, std::errc());
    }
}

#if SORVANEL_STD_FLOAT_FROM_CHARS && SORVANEL_STD_FLOAT_TO_CHARS
TEST(DecimalChars, TheFallbackEqualsTheStandardLibraryOnValuesAtRandom) {
    // The seed is fixed and the engine's sequence is set by the standard, so a failure comes back
    // on the next run.
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 30000; ++i) {
        // Every bit pattern, so that subnormals, powers of two and both ends of the range come up.
        const double d = bitsOf<double>(random());
        // Infinities and NaN are left to the tables; skipping one also skips this round's float.
        if (!std::isfinite(d)) continue;
        char mine[64], theirs[64];
        const auto a = portable::writeShortest(mine, mine + 64, d);
        const auto b = std::to_chars(theirs, theirs + 64, d);
        const std::string text(theirs, b.ptr);
        ASSERT_EQ(std::string(mine, a.ptr), text) << std::hexfloat << d;
        double x = 0, y = 0;
        // Both readers get the same buffer, so their end pointers can be compared directly.
        ASSERT_EQ(portable::readDouble(text.data(), text.data() + text.size(), x).ptr,
                  std::from_chars(text.data(), text.data() + text.size(), y).ptr);
        ASSERT_TRUE(sameDouble(x, y)) << text;

        // The cast keeps the low 32 bits of a fresh random number, one float's worth.
        const float f = bitsOf<float>(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(f)) continue;
        const auto c = portable::writeShortest(mine, mine + 64, f);
        const auto e = std::to_chars(theirs, theirs + 64, f);
        ASSERT_EQ(std::string(mine, c.ptr), std::string(theirs, e.ptr)) << std::hexfloat << f;
    }
    // Decimal texts of every length and exponent, read both ways.
    for (int i = 0; i < 20000; ++i) {
        // The remainder gives up to 18 digits, more than the 17 that tell any two doubles apart,
        // so rounding is exercised too.
        std::string text = std::to_string(random() % 1000000000000000000ULL);
        // The point may land before, between or after the digits: "123" can become ".123", "1.23",
        // "12.3" or "123.".
        text.insert(random() % (text.size() + 1), ".");
        // Exponents run from -350 to 349, past both ends of a double's range, so that out-of-range
        // results are compared as well.
        text += "e" + std::to_string(static_cast<int>(random() % 700) - 350);
        // Both start from the same value, so after a failure they agree only if neither reader, or
        // both alike, changed it.
        double x = Unchanged, y = Unchanged;
        const auto a = portable::readDouble(text.data(), text.data() + text.size(), x);
        const auto b = std::from_chars(text.data(), text.data() + text.size(), y);
        ASSERT_EQ(a.ptr, b.ptr) << text;
        ASSERT_EQ(a.ec, b.ec) << text;
        ASSERT_TRUE(sameDouble(x, y)) << text;
    }
}
#endif
