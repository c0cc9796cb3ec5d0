/*
 * Checks how Variants convert to numbers, Booleans and text, how checked arithmetic reports
 * results that do not fit, and how text is upper-cased and moved between UTF-8 and Windows-1252.
 * The code under test signals trouble by throwing Failure, so failureOf turns a throw into its
 * number, which a test compares with an err constant. The larger conversion tests run over tables
 * whose rows hold either a result or a failure number.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "automation/conversions.h"
#include "automation/failure.h"
#include "automation/numbers.h"
#include "automation/text.h"

using namespace sorvanel;

namespace {

// The failure number a call raises, or nothing when it succeeds.
template <class F> std::optional<std::int32_t> failureOf(F&& f) {
    // Catches Failure alone; an exception of another type escapes to the test framework and fails
    // the test.
    try {
        f();
        // A call that wrongly succeeds gives nothing, which compares unequal to the expected
        // number.
        return std::nullopt;
    } catch (const Failure& e) {
        return e.number();
    }
}

// One input run through both toInteger and toByte. A failure number is read only when the result
// beside it is empty, so the 0 in the other rows is a filler.
struct Conversion {
    Variant input;
    std::optional<double> integer;  // toInteger's result, or nothing when it fails
    std::int32_t integerFailure;
    std::optional<double> byte;
    std::int32_t byteFailure;
};

}  // namespace

TEST(Conversions, IntegerAndByteRoundTiesToEvenAndFailOutsideTheField) {
    const Conversion cases[] = {
        {-1.5, -2, 0, std::nullopt, err::Overflow},
        {-0.6, -1, 0, std::nullopt, err::Overflow},
        {-0.5, 0, 0, 0, 0},
        {-0.4, 0, 0, 0, 0},
        {0.4, 0, 0, 0, 0},
        {0.5, 0, 0, 0, 0},
        {0.6, 1, 0, 1, 0},
        {1.5, 2, 0, 2, 0},
        {2.5, 2, 0, 2, 0},
        {3.5, 4, 0, 4, 0},
        {255.5, 256, 0, std::nullopt, err::Overflow},
        {255.4, 255, 0, 255, 0},
        {256, 256, 0, std::nullopt, err::Overflow},
        {-1, -1, 0, std::nullopt, err::Overflow},
        {32767.4, 32767, 0, std::nullopt, err::Overflow},
        {32767.5, std::nullopt, err::Overflow, std::nullopt, err::Overflow},
        {-32768.5, -32768, 0, std::nullopt, err::Overflow},
        {-32768.6, std::nullopt, err::Overflow, std::nullopt, err::Overflow},
        {std::numeric_limits<double>::infinity(), std::nullopt, err::Overflow, std::nullopt, err::Overflow},
        {std::nan(""), std::nullopt, err::Overflow, std::nullopt, err::Overflow},
        {2.5f, 2, 0, 2, 0},
        {std::int32_t{40000}, std::nullopt, err::Overflow, std::nullopt, err::Overflow},
        {true, -1, 0, std::nullopt, err::Overflow},
        {false, 0, 0, 0, 0},
        {Variant(), 0, 0, 0, 0},
        {"", 0, 0, 0, 0},
        {"3", 3, 0, 3, 0},
        {" 2.5 ", 2, 0, 2, 0},
        {"\t-7\t", -7, 0, std::nullopt, err::Overflow},
        {"+4", 4, 0, 4, 0},
        {"1e2", 100, 0, 100, 0},
        {"abc", std::nullopt, err::TypeMismatch, std::nullopt, err::TypeMismatch},
        {"3abc", std::nullopt, err::TypeMismatch, std::nullopt, err::TypeMismatch},
        {"2,5", std::nullopt, err::TypeMismatch, std::nullopt, err::TypeMismatch},
        {"inf", std::nullopt, err::TypeMismatch, std::nullopt, err::TypeMismatch},
        {"   ", std::nullopt, err::TypeMismatch, std::nullopt, err::TypeMismatch},
        {"1e400", std::nullopt, err::Overflow, std::nullopt, err::Overflow},
        {"TRUE", -1, 0, std::nullopt, err::Overflow},
        {Null{}, std::nullopt, err::InvalidUseOfNull, std::nullopt, err::InvalidUseOfNull},
    };
    for (const Conversion& c : cases) {
        // toText fails on Null, and here no failureOf would catch it, so the trace puts a word in
        // its place.
        SCOPED_TRACE(toText(c.input.isNull() ? Variant("Null") : c.input) + " of type " + typeName(c.input.type()));
        if (c.integer) EXPECT_EQ(toInteger(c.input), *c.integer);
        else EXPECT_EQ(failureOf([&] { toInteger(c.input); }), c.integerFailure);
        if (c.byte) EXPECT_EQ(toByte(c.input), *c.byte);
        else EXPECT_EQ(failureOf([&] { toByte(c.input); }), c.byteFailure);
    }
}

// Numbers are tested against zero without rounding: -0.4 is true, although toInteger makes it 0.
// Text may be True or False in any letter case or a number; other words are a type mismatch.
TEST(Conversions, Boolean) {
    struct Case {
        Variant input;
        std::optional<bool> result;
        std::int32_t failure;
    };
    const Case cases[] = {
        {true, true, 0},         {false, false, 0},       {std::int16_t{0}, false, 0},
        {2.5, true, 0},          {-0.4, true, 0},         {0.0, false, 0},
        {"True", true, 0},       {"tRUE", true, 0},       {"FALSE", false, 0},
        {"0", false, 0},         {"-1", true, 0},         {"", false, 0},
        {Variant(), false, 0},   {"yes", std::nullopt, err::TypeMismatch},
        {Null{}, std::nullopt, err::InvalidUseOfNull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(typeName(c.input.type()));
        if (c.result) EXPECT_EQ(toBoolean(c.input), *c.result);
        else EXPECT_EQ(failureOf([&] { toBoolean(c.input); }), c.failure);
    }
}

TEST(Conversions, SingleDoubleAndText) {
    EXPECT_EQ(toSingle(Variant(0.8)), 0.8f);
    EXPECT_EQ(toSingle(Variant(" 12.5")), 12.5f);
    // 1e39 is a valid double but lies above the largest Single, about 3.4e38.
    EXPECT_EQ(failureOf([] { toSingle(Variant(1e39)); }), err::Overflow);
    // Widening keeps the Single's exact value, which is not the double 0.8.
    EXPECT_EQ(toDouble(Variant(0.8f)), static_cast<double>(0.8f));
    EXPECT_EQ(failureOf([] { toDouble(Variant(Null{})); }), err::InvalidUseOfNull);

    EXPECT_EQ(toText(std::int16_t{3}), "3");
    EXPECT_EQ(toText(std::int16_t{99}), "99");
    EXPECT_EQ(toText(std::int16_t{-1}), "-1");
    EXPECT_EQ(toText(std::uint8_t{255}), "255");
    // The text has the short digits of a Single, not those its value shows as a double
    // (0.80000001...).
    EXPECT_EQ(toText(0.8f), "0.8");
    EXPECT_EQ(toText(2.5), "2.5");
    EXPECT_EQ(toText(true), "True");
    EXPECT_EQ(toText(Variant()), "");
    EXPECT_EQ(failureOf([] { toText(Variant(Null{})); }), err::InvalidUseOfNull);
}

// Each operation is tried at the edge of 16 bits: 32757 + 10 just reaches 32767, and 256 x 128 =
// 32768 is one too many.
TEST(Numbers, CheckedArithmeticFailsWithOverflow) {
    EXPECT_EQ(add16(32757, 10), 32767);
    EXPECT_EQ(failureOf([] { add16(32767, 1); }), err::Overflow);
    EXPECT_EQ(sub16(-32767, 1), -32768);
    EXPECT_EQ(failureOf([] { sub16(-32768, 1); }), err::Overflow);
    EXPECT_EQ(mul16(255, 100), 25500);
    EXPECT_EQ(failureOf([] { mul16(256, 128); }), err::Overflow);
}

TEST(Numbers, FloorDivisionAndSingles) {
    EXPECT_EQ(floorChecked(396.8), 396);
    // Floors toward negative infinity; cutting off the fraction would give 0.
    EXPECT_EQ(floorChecked(-0.5), -1);
    EXPECT_EQ(floor16(10.9999994), 10);
    EXPECT_EQ(failureOf([] { floor16(32768.0); }), err::Overflow);
    EXPECT_EQ(failureOf([] { divide(1, 0); }), err::DivisionByZero);
    // 0 / 0 counts as a division by zero too, not as an overflow from a NaN result.
    EXPECT_EQ(failureOf([] { divide(0, 0); }), err::DivisionByZero);
    // Both operands are finite, but the quotient is twice the largest double, so the result has to
    // be checked as well.
    EXPECT_EQ(failureOf([] { divide(DBL_MAX, 0.5); }), err::Overflow);
    EXPECT_EQ(failureOf([] { checkFinite(std::nan("")); }), err::Overflow);
    EXPECT_EQ(failureOf([] { toSingle(1e300); }), err::Overflow);
    EXPECT_EQ(toSingle(0.8), 0.8f);
}

TEST(Text, UpperCasingCoversTheCodePage) {
    EXPECT_EQ(upperCase("machine3"), "MACHINE3");
    // The code page has no capital ß, so it stays, while ÿ and œ have capitals there.
    EXPECT_EQ(upperCase("größe ÿ œ"), "GRÖßE Ÿ Œ");
    // The result is the prefix's length in bytes of the text, so a caller can cut the text at that
    // point.
    EXPECT_EQ(upperCasedPrefix("f1=TRUE", "F1="), 3u);
    EXPECT_EQ(upperCasedPrefix("ä1=x", "Ä1="), 4u);  // "ä" takes two bytes
    // The blank before the equals sign breaks the match; nothing is skipped.
    EXPECT_EQ(upperCasedPrefix("F1 =x", "F1="), std::string::npos);
    EXPECT_EQ(upperCasedPrefix("F", "F1="), std::string::npos);
}

TEST(Text, Windows1252RoundTripsEveryByte) {
    std::string all;
    // Covers the NUL byte and the five bytes Windows-1252 leaves undefined, which must survive the
    // trip too.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    std::string utf8 = decodeWindows1252(all);
    EXPECT_EQ(encodeWindows1252(utf8), all);
    EXPECT_EQ(decodeWindows1252("\xE4\x80"), "ä€");
    // The literal is split because the e would otherwise be read as a further hex digit of \xDF.
    EXPECT_EQ(encodeWindows1252("Grüße €"), "Gr\xFC\xDF" "e \x80");
    // A character outside the code page becomes a question mark, so encoding such text cannot be
    // undone.
    EXPECT_EQ(encodeWindows1252("漢"), "?");
}
