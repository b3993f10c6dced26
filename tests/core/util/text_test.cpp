/*
 * Tests the text helpers: splitting lines into numbers, items, integers, booleans and pairs;
 * parsing a number against an optional range; the significant-digit formatting rule; joins; the
 * font text round trip; array helpers that skip missing values; and colour ramps. MissingValue,
 * shortened to M, is the marker throughout: parseNumber returns it for rejected text, formatNumber
 * prints it as "*", and the array helpers skip it.
 */
#include "core/util/text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace telvor {
namespace {

// A short alias that keeps the case tables readable.
constexpr double M = MissingValue;

TEST(LineSplitting, NumbersCountEveryItemForTheSkip) {
    struct Case {
        const char* line;
        int skip;
        arofdouble expected;
    };
    const Case cases[] = {
        {"fr 1 10", 0, {1, 10}},
        {"fr 1 10", 1, {1, 10}},  // the skipped item is the word
        {"fr 1 10", 2, {10}},
        {"fr 1 10", 5, {}},
        {"", 0, {}},
        {" \t  \t", 0, {}},
        {"\t 1 \t\t 2   ", 0, {1, 2}},
        {"1 abc 2,5 3,4,5 -7e-1", 0, {1, 2.5, -0.7}},  // a second comma makes a non-number
        {"1 2\r\n", 0, {1, 2}},
    };
    // The skip counts every item, word or number, and is applied before non-numbers are dropped; a
    // comma works as the decimal point, but a second comma makes the item unreadable.
    for (const Case& c : cases) EXPECT_EQ(lineNumbers(c.line, c.skip), c.expected) << '"' << c.line << "\" skip " << c.skip;
}

TEST(LineSplitting, ItemsIntegersBooleansPairs) {
    EXPECT_EQ(lineItems("  a\tb  c ", 1), (arofstr{"b", "c"}));
    EXPECT_TRUE(lineItems("   ").empty());
    // Halves go to the even neighbour.
    EXPECT_EQ(lineIntegers("0.5 1.5 2.5 -1.5 3.7 x"), (arofint{0, 2, 2, -2, 4}));
    // True when the low byte of the rounded value is not zero.
    EXPECT_EQ(lineBooleans("0 1 256 257 0.4 0.6 -1"), (arofbool{false, true, false, true, false, true, true}));
    // Numbers two by two; an odd last number is dropped.
    EXPECT_EQ(linePairs("st 1 2 3 4 5", 1), (arofcomplex{{1, 2}, {3, 4}}));
}

TEST(ParseNumber, RangesAndRejectedText) {
    struct Case {
        const char* text;
        bool inclusive;
        double low, high;
        double expected;
    };
    const Case cases[] = {
        {"5", false, 5, 10, M},
        {"5", true, 5, 10, 5},
        {"10", false, 5, 10, M},
        {"10", true, 5, 10, 10},
        {"5", false, 0, 0, 5},
        {"7", false, 7, 7, 7},      // low == high: no range at all
        {"-3", false, 0, 10, -3},   // low 0: open below
        {"-3", false, 1, 0, M},
        {"1e9", false, 1, 0, 1e9},  // high 0: open above
        {"-5", false, -10, -1, -5},
        {"-0.5", false, -10, -1, M},
        {"2,5", false, 0, 0, 2.5},
        {"-2,5e1", false, 0, 0, -25},
        {"+5", false, 0, 0, 5},
        {".5", false, 0, 0, 0.5},
        {"5.", false, 0, 0, 5},
        {"1E3", false, 0, 0, 1000},
        {"2,5,1", false, 0, 0, M},
        {"abc", false, 0, 0, M},
        {"", false, 0, 0, M},
        {"+", false, 0, 0, M},
        {".", false, 0, 0, M},
        {"1e", false, 0, 0, M},
        {"1.2.3", false, 0, 0, M},
        {"--5", false, 0, 0, M},
        {"5x", false, 0, 0, M},
        {"nan", false, 0, 0, M},
        {"inf", false, 0, 0, M},
        {"-Infinity", false, 0, 0, M},
        {"0x10", false, 0, 0, M},
        {"1e400", false, 0, 0, M},
        {"-1e400", false, 0, 0, M},
        {"1e-400", false, 0, 0, 0},  // underflow reads as zero
    };
    // The range applies only when low and high differ; a low of 0 leaves it open below and a high
    // of 0 open above. Bounds are excluded unless inclusive is set. Non-finite values, hexadecimal
    // text and overflow are rejected, and underflow reads as 0.
    for (const Case& c : cases)
        EXPECT_EQ(parseNumber(c.text, c.inclusive, c.low, c.high), c.expected)
            << '"' << c.text << "\" " << c.inclusive << ' ' << c.low << ' ' << c.high;
}

TEST(FormatNumber, SignificantDigitRule) {
    struct Case {
        int extra;
        bool significant;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {0, true, 3.14, "3.1"},
        {0, true, 0.05, "0.05"},
        {0, true, 0.0, "0.0"},
        {0, true, -0.0, "0.0"},
        {0, true, 0.001, "0.001"},
        {6, true, M, "*"},
        {0, false, M, "*"},
        {0, true, std::nan(""), "*"},
        {0, true, INFINITY, "*"},
        {1, true, -0.05, "-0.050"},
        {2, true, 123.456, "123.456"},
        {0, true, 0.0123, "0.01"},
        {0, true, 1e20, "100000000000000000000.0"},
        {2, false, 3.14159, "3.14"},
        {0, false, 1234567.0, "1234567"},
        {1, false, -0.01, "0.0"},  // no "-0.0"
        {-3, false, 2.0, "2"},
    };
    // With significant true, a value gets at least one decimal and enough decimals to show its
    // first significant digit, plus extra more: 0.05 gives two decimals, and 123.456 with extra 2
    // gives 1 + 2 = 3. With significant false, extra is the decimal count, and a negative count
    // gives none.
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(c.extra, c.significant, c.value), c.expected)
            << c.extra << ' ' << c.significant << ' ' << c.value;
}

TEST(FormatNumber, PowersOfTenKeepOneDigit) {
    // The decimals follow -log10|v| exactly at powers of ten, so 1e-k prints
    // with k decimals, never k + 1.
    for (int k = 1; k <= 15; ++k) {
        // 10^-k, whose logarithm is exactly -k, must print with k decimals.
        const double v = std::pow(10.0, -k);
        EXPECT_EQ(formatNumber(0, true, v), "0." + std::string(k - 1, '0') + "1") << k;
    }
}

TEST(FormatNumber, SmallFractionText) {
    // Values at or below 0.05 and negatives print "0.0", and 0.951 prints a single space.
    EXPECT_EQ(smallFractionText(0.05), "0.0");
    EXPECT_EQ(smallFractionText(-3), "0.0");
    EXPECT_EQ(smallFractionText(0.1), "0.1");
    EXPECT_EQ(smallFractionText(0.5), "0.5");
    EXPECT_EQ(smallFractionText(0.951), " ");
}

TEST(Joins, PrefixSeparatorsAndMissing) {
    // The numbers follow the prefix separated by single spaces, and an empty list gives only the
    // prefix.
    EXPECT_EQ(joinNumbers({1, 0.05, M}, "p ", 0, true), "p 1.0 0.05 *");
    EXPECT_EQ(joinNumbers({}, "p", 0, true), "p");
    EXPECT_EQ(joinPairs({{1, 2}, {3, M}}, "", 0, false), "1 2 3 *");
    EXPECT_EQ(joinBooleans({true, false, true}, "b "), "b 1 0 1");
    // Each '#' becomes one space, so "##" gives two spaces.
    EXPECT_EQ(replaceChar("a#b##c", '#'), "a b  c");
}

TEST(Joins, PrintedNumbersReadBack) {
    const arofdouble v{1234.5, -0.000123, 0.5, 7, 1e-9};
    // Skip 1 drops the "x" prefix; six extra digits keep each value within one part in a million.
    const arofdouble back = lineNumbers(joinNumbers(v, "x ", 6, true), 1);
    ASSERT_EQ(back.size(), v.size());
    for (std::size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(back[i], v[i], std::fabs(v[i]) * 1e-6);
}

TEST(FontText, RoundTripRestoresEveryField) {
    FontText f;
    f.charset = 204;
    f.color = -16777201;
    f.height = -13;
    f.size = 10;
    f.pixelsPerInch = 120;
    f.pitch = 2;
    f.bold = true;
    f.underline = true;
    f.name = "Times New  Roman";
    const std::string line = fontToText(f);
    // Fields are joined with '#', and the reserved sixth field is written as 0. Bold and underline
    // give the style field 1010, and each space in the name becomes '*'.
    EXPECT_EQ(line, "204#-16777201#-13#10#120#0#2#1010#Times*New**Roman");
    FontText back;
    ASSERT_TRUE(fontFromText(line, back));
    EXPECT_EQ(back, f);

    // The reserved field is ignored on reading.
    FontText other;
    // A reserved field of 77 is ignored when reading.
    ASSERT_TRUE(fontFromText("204#-16777201#-13#10#120#77#2#1010#Times*New**Roman", other));
    EXPECT_EQ(other, f);

    f.name.clear();
    // An empty name also survives the round trip.
    ASSERT_TRUE(fontFromText(fontToText(f), back));
    EXPECT_EQ(back, f);
}

TEST(FontText, BadLinesLeaveTheFontAlone) {
    const FontText original;
    for (const char* line : {"", "1#2#3", "x#0#-9#7#96#0#0#0000#Arial", "1#0#-9#7#96#0#0#00#Arial"}) {
        FontText f = original;
        // Each bad line fails without touching f: an empty line, too few fields, a charset that is
        // not a number, and a style field that is too short.
        EXPECT_FALSE(fontFromText(line, f)) << line;
        EXPECT_EQ(f, original) << line;
    }
}

TEST(ArrayFunctions, MissingValuesAreSkipped) {
    EXPECT_EQ(countPresent({1, M, 3}), 2);
    EXPECT_EQ(sumPresent({1, M, 3}), 4);
    EXPECT_EQ(meanPresent({1, M, 3}), 2);
    EXPECT_EQ(sumPresent({}), 0);
    // A mean with no present values is M, not 0 or NaN.
    EXPECT_EQ(meanPresent({M, M}), M);
    EXPECT_EQ(meanPresent({}), M);
    EXPECT_TRUE(arraysEqual({1, 2}, {1, 2}));
    EXPECT_FALSE(arraysEqual({1, 2}, {1, 2, 3}));
    EXPECT_FALSE(arraysEqual({1, 2}, {1, 3}));

    arofdouble out{5};
    // Indices 2, 0 and 1 select 30, 10 and 20, while -1 and 3 are out of range and skipped; the
    // results are appended after the 5 already in out.
    selectIndices({10, 20, 30}, {2, -1, 0, 3, 1}, out);
    EXPECT_EQ(out, (arofdouble{5, 30, 10, 20}));
}

TEST(ArrayFunctions, MonotonicRuns) {
    struct Case {
        arofdouble a;
        arofint expected;
    };
    const Case cases[] = {
        {{1}, {0, 0}},
        {{1, 2, 3, 2, 1}, {0, 2, 4}},
        {{3, 2, 2, 5}, {0, 2, 3}},  // flat counts as falling
        {{1, 2, 1, 2}, {0, 1, 2, 3}},
        {{5, 4, 3}, {0, 2}},
    };
    // The result lists the index where each monotonic run ends, starting with 0: for 1, 2, 3, 2, 1
    // that is 0, 2, 4, and a single value gives 0, 0.
    for (const Case& c : cases) EXPECT_EQ(monotonicRuns(c.a), c.expected) << ::testing::PrintToString(c.a);
}

TEST(ArrayFunctions, Interpolate) {
    EXPECT_EQ(interpolate(1.5, 1, 2, 10, 20), 15);
    // When both ends are equal, that value is returned for any x.
    EXPECT_EQ(interpolate(7, 1, 2, 3, 3), 3);   // equal ends
    EXPECT_EQ(interpolate(2, 1, 2, 10, 20), 20);  // at the far end exactly
    EXPECT_EQ(interpolate(5, 2, 2, 1, 3), 4);   // degenerate abscissae: y0 + (x - x0)
    const arofdouble v{0.5, 1, 20};
    // lnAll followed by expAll gives back the original values.
    const arofdouble back = expAll(lnAll(v));
    for (std::size_t i = 0; i < v.size(); ++i) EXPECT_DOUBLE_EQ(back[i], v[i]);
}

TEST(ColourRamp, ChannelsInterpolateBetweenAnchors) {
    // Grey ramp: 0, 63.75, 127.5, 191.25, 255 rounded per channel.
    EXPECT_EQ(colourRamp(4, {0x000000, 0xFFFFFF}, 1),
              (arofint{0x000000, 0x404040, 0x808080, 0xBFBFBF, 0xFFFFFF}));
    // Red to blue: each channel on its own.
    EXPECT_EQ(colourRamp(2, {0x0000FF, 0xFF0000}, 1), (arofint{0x0000FF, 0x800080, 0xFF0000}));
    // Anchor i sits at floor(n i / k): with n 5, k 2 the middle anchor is at 2.
    const arofint r = colourRamp(5, {0x000000, 0x0000FF, 0x00FF00}, 2);
    // A ramp of n steps returns n + 1 colours.
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0], 0x000000);
    EXPECT_EQ(r[2], 0x0000FF);
    EXPECT_EQ(r[5], 0x00FF00);
    // As many anchors as colours or more: the first n + 1 are copied.
    EXPECT_EQ(colourRamp(2, {1, 2, 3, 4}, 3), (arofint{1, 2, 3}));
    // With no anchors the ramp is empty.
    EXPECT_TRUE(colourRamp(3, {}, 1).empty());
}

}  // namespace
}  // namespace telvor
