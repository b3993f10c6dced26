#include <gtest/gtest.h>

#include "core/graphics/level_scale.hpp"

namespace telvor {

TEST(LevelScale, LevelsAreRoundedAndSnappedToZero) {
    struct Case {
        double lo, hi;
        int n;
        bool log;
        arofdouble expected;
    };
    const Case cases[] = {
        {0, 1, 4, false, {0.2, 0.4, 0.6, 0.8}},
        {1, 1000, 2, true, {10, 100}},
        {-9, 11, 3, false, {-4, 0, 6}},
        {0.5, 50, 2, true, {2, 11}},  // 2.32 and 10.8 before rounding
        {1, 2, 1, false, {1.5}},       // one level: the gap is the distance to the scale ends
        {-5, 5, 1, false, {0}},
        // -0.40 and 0.02 both sit between a negative and a positive neighbour: 0.02 is nearer zero.
        {-2.0285, 2.4689, 10, false, {-1.6, -1.2, -0.8, -0.4, 0, 0.4, 0.8, 1.2, 1.7, 2.1}},
    };
    for (const Case& c : cases) {
        const arofdouble got = BuildLevelValues(c.lo, c.hi, c.n, c.log);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_DOUBLE_EQ(got[i], c.expected[i]) << c.lo << ".." << c.hi << " level " << i;
    }
    // A logarithmic request over a range that reaches zero falls back to linear.
    EXPECT_EQ(BuildLevelValues(0, 4, 3, true), (arofdouble{1, 2, 3}));
}

TEST(LevelScale, ConstantDataWidensAndUserLimitsNeedAnAdmissibleOrder) {
    ScaleRequest r;
    r.dataMin = r.dataMax = 5;
    ScaleLimits s = contourScaleLimits(r);
    EXPECT_DOUBLE_EQ(s.scaleMin, 0.5);
    EXPECT_DOUBLE_EQ(s.scaleMax, 50);
    r.regularGrid = true;
    s = contourScaleLimits(r);
    EXPECT_DOUBLE_EQ(s.scaleMin, 0.05);
    EXPECT_DOUBLE_EQ(s.scaleMax, 500);
    r.regularGrid = false;
    r.dataMin = r.dataMax = -5;  // a negative constant keeps its order
    s = contourScaleLimits(r);
    EXPECT_DOUBLE_EQ(s.scaleMin, -50);
    EXPECT_DOUBLE_EQ(s.scaleMax, -0.5);
    r.dataMin = r.dataMax = 0;
    s = contourScaleLimits(r);
    EXPECT_LT(s.scaleMin, 0);
    EXPECT_GT(s.scaleMax, 0);

    ScaleRequest u;
    u.dataMin = 2;
    u.dataMax = 300;
    u.useUserLimits = true;
    u.userMin = 10;
    u.userMax = 100;
    u.logScale = true;
    u.admissible = {DataRange[0]};
    s = contourScaleLimits(u);
    EXPECT_EQ(s.scaleMin, 10);
    EXPECT_EQ(s.scaleMax, 100);
    struct Bad {
        const char* why;
        double min, max;
        bool log;
    };
    for (const Bad& b : {Bad{"not positive on a log scale", 0, 100, true}, Bad{"reversed", 100, 10, false},
                         Bad{"outside the kind's range", 10, 1e7, false}, Bad{"unset", MissingValue, 100, false}}) {
        ScaleRequest v = u;
        v.userMin = b.min;
        v.userMax = b.max;
        v.logScale = b.log;
        s = contourScaleLimits(v);
        EXPECT_EQ(s.scaleMin, 2) << b.why;
        EXPECT_EQ(s.scaleMax, 300) << b.why;
        EXPECT_EQ(s.userMax, 300) << b.why;  // the range in use is written back
    }
    // Limits outside the data range but inside the linked parameter's range are taken.
    ScaleRequest w = u;
    w.userMax = 1e7;
    w.admissible = {DataRange[0], ParameterRange[0]};
    EXPECT_EQ(contourScaleLimits(w).scaleMax, 1e7);
}

TEST(LevelScale, ReadableScaleLeavesOutTheExtremesAndLogsDecades) {
    arofdouble bulk;
    for (int i = 0; i < 100; ++i) bulk.push_back(200 + i);  // 200..299
    bulk[0] = 0.1;                                           // a few extreme points
    bulk[1] = 0.2;
    bulk[99] = 5000;
    bulk.push_back(MissingValue);
    ReadableScale s = readableScale(bulk, false);
    EXPECT_TRUE(s.log);  // positive, 0.1 .. 5000
    EXPECT_FALSE(s.constant);
    EXPECT_EQ(s.min, 202);  // 2nd percentile
    EXPECT_EQ(s.max, 297);  // 98th

    struct Case {
        arofdouble values;
        bool logByDefault;
        bool log;
        bool constant;
    };
    for (const Case& c : {Case{{1, 2, 3, 50}, false, false, false},     // less than two decades
                          Case{{1, 2, 3, 50}, true, true, false},       // the kind's own log scale
                          Case{{-1, 2, 300}, true, false, false},       // not all positive
                          Case{{0, 0, 0}, false, false, true},          // all zero
                          Case{{}, true, false, true}}) {
        s = readableScale(c.values, c.logByDefault);
        EXPECT_EQ(s.log, c.log) << c.values.size();
        EXPECT_EQ(s.constant, c.constant) << c.values.size();
    }
    s = readableScale({5, 5, 5, 5, 7}, false);  // the percentiles meet: the whole range
    EXPECT_EQ(s.min, 5);
    EXPECT_EQ(s.max, 7);
}

TEST(LevelScale, BandIndexAndLabels) {
    const arofdouble L{10, 20, 30};
    struct Case {
        double v;
        int band;
    };
    for (const Case c : {Case{5, 0}, Case{10, 0}, Case{10.5, 1}, Case{20, 1}, Case{30, 2}, Case{31, 3}})
        EXPECT_EQ(bandIndexOf(c.v, L), c.band) << c.v;
    const arofdouble M{-0.05, 0, 0.05, 0.1, 1.5};
    EXPECT_EQ(levelLabel(M, 0), "-0.05");
    EXPECT_EQ(levelLabel(M, 1), "0");
    EXPECT_EQ(levelLabel(M, 3), "0.10");
    EXPECT_EQ(levelLabel(M, 4), "2");  // gap 1.4 to the level below: no decimals
}

}  // namespace telvor

#include "core/graphics/axis_ticks.hpp"

namespace telvor {

TEST(AxisTicks, NiceStepsAndDecades) {
    const std::vector<AxisTick> lin = linearTicks(0, 390, 400, 50);  // 48.75 per 50 px: step 50
    ASSERT_FALSE(lin.empty());
    std::vector<std::string> majors;
    for (const AxisTick& t : lin)
        if (t.major) majors.push_back(t.label);
    EXPECT_EQ(majors, (std::vector<std::string>{"0", "50", "100", "150", "200", "250", "300", "350"}));
    EXPECT_EQ(lin.back().value, 375);  // the last minor
    const std::vector<AxisTick> fine = linearTicks(-0.3, 0.3, 300, 40);
    EXPECT_EQ(fine.front().label, "-0.3");

    std::vector<std::string> decades;
    for (const AxisTick& t : logTicks(0.003, 20))
        if (t.major) decades.push_back(t.label);
    EXPECT_EQ(decades, (std::vector<std::string>{"0.01", "0.1", "1", "10"}));
    std::vector<std::string> dense;
    for (const AxisTick& t : logTicks(1.5, 60))
        if (t.major) dense.push_back(t.label);
    EXPECT_EQ(dense, (std::vector<std::string>{"2", "5", "10", "20", "50"}));
}

}  // namespace telvor
