/*
 * Checks the list helpers against small tables of inputs and expected results. ListMax and ListMin
 * skip missing and NaN entries, and select by sign through the mode: 0 takes every value, 1 the
 * positive and 2 the negative ones. When nothing is left they fall back to -1e20 and 1e20.
 * CentralValue keeps one value after dropping outliers, WeightedSmooth3 blends each entry with its
 * neighbours, and SignedLog must round-trip through its inverse.
 */
#include "core/util/value_lists.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace telvor {
namespace {

constexpr double M = MissingValue;

TEST(ValueLists, ListMaxMinByMode) {
    struct Case {
        arofdouble list;
        int mode;
        double max, min;
    };
    const arofdouble mixed{3, -2, M, 7, -9, std::nan("")};
    const Case cases[] = {
        {mixed, 0, 7, -9},
        {mixed, 1, 7, 3},
        {mixed, 2, -2, -9},
        {{}, 0, -1e20, 1e20},
        {{M, M}, 0, -1e20, 1e20},
        {{-1, -2}, 1, -1e20, 1e20},
        {{0}, 1, -1e20, 1e20},  // zero is neither positive nor negative
        {{0}, 2, -1e20, 1e20},
        {{0}, 0, 0, 0},
        {{-1e30, -1e25}, 0, -1e25, -1e30},  // beyond the empty-list values
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ListMax(c.list, c.mode), c.max) << ::testing::PrintToString(c.list) << " mode " << c.mode;
        EXPECT_EQ(ListMin(c.list, c.mode), c.min) << ::testing::PrintToString(c.list) << " mode " << c.mode;
    }
}

// The tie comments fit dropping the value farthest from the mean. For {1, 2, 100} the mean is
// 34.3, so 100 goes first. Then 1 and 2 both sit 0.5 from their mean of 1.5.
TEST(ValueLists, CentralValueDropsTheFarthest) {
    struct Case {
        arofdouble list;
        double expected;
    };
    const Case cases[] = {
        {{1, 2, 100}, 2},  // 100, then 1 (first of the tie at 1.5 +- 0.5)
        {{2, 1, 100}, 1},  // the same values in another order keep the other
        {{5}, 5},
        {{M, 4, M}, 4},
        {{M, M}, M},
        {{}, M},
        {{-3, 10, -2.5, -3.5, M}, -3.5},  // 10, then -2.5 and -3 on ties
    };
    for (const Case& c : cases) EXPECT_EQ(CentralValue(c.list), c.expected) << ::testing::PrintToString(c.list);
}

TEST(ValueLists, WeightedSmooth3) {
    // The results fit a centre weight of 2. Inside the list, (0 + 2·6 + 0) / 4 = 3; at the ends,
    // (2·0 + 6) / 3 = 2 and (0 + 2·6) / 3 = 4.
    EXPECT_EQ(WeightedSmooth3({0, 6, 0, 6}, 2), (arofdouble{2, 3, 3, 4}));
    EXPECT_EQ(WeightedSmooth3({1, 9, 2}, 2), (arofdouble{1, 9, 2}));  // three or fewer: unchanged
    EXPECT_TRUE(WeightedSmooth3({}, 6).empty());
    EXPECT_EQ(WeightedSmooth3({4, 4, 4, 4, 4}, 6), (arofdouble{4, 4, 4, 4, 4}));
}

TEST(ValueLists, SignedLog) {
    // The expected values fit sign(x)·log10(1 + |x|/s): 9 with s = 1 gives log10(10) = 1, and 990
    // with s = 10 gives log10(100) = 2.
    EXPECT_EQ(SignedLog(0, 1), 0);
    EXPECT_DOUBLE_EQ(SignedLog(9, 1), 1);
    EXPECT_DOUBLE_EQ(SignedLog(-99, 1), -2);
    EXPECT_DOUBLE_EQ(SignedLog(990, 10), 2);
    EXPECT_DOUBLE_EQ(SignedLogInverse(-2, 1), -99);
    for (double s : {0.1, 1.0, 100.0})
        for (double x : {-1e5, -3.0, -1e-12, 0.0, 1e-12, 2.5, 1e6})
            EXPECT_NEAR(SignedLogInverse(SignedLog(x, s), s), x, std::fabs(x) * 1e-13) << x << ' ' << s;
}

}  // namespace
}  // namespace telvor
