/*
 * Tests edits on single cells, rows and columns of a station's model table. A TableTarget names a
 * quantity (0 and 1 are the parameters, 2 thickness, 3 depth) and a layer. applyTableOperation
 * returns how many elements it changed. The threeLayers fixture has resistivities 50, 2e6 and 300,
 * permittivities 0, 10 and 20, and thicknesses 2 and 3. The expected defaults, such as 0.01 to 1e6
 * for resistivity, come from a default-constructed EditSettings.
 */
#include <gtest/gtest.h>

#include "core/editing/element_operations.hpp"
#include "tests/core/editing/station_builder.hpp"

using namespace telvor;
using telvor::test::layeredStation;

namespace {

const EditSettings kSettings;

StationData threeLayers() { return layeredStation({50, 2e6, 300}, {0, 10, 20}, {2, 3}); }

TableTarget cell(int q, int layer) { return {TableTargetKind::Element, q, layer}; }

TEST(ElementOperations, LockAndFreeRestoreTheLimits) {
    StationData s = threeLayers();
    // Limits are set first so the test can check that Lock pins the bounds to the current value
    // (50 to 50) but keeps the limits for Free to restore.
    ASSERT_EQ(applyTableOperation(s, cell(0, 0), TableOperation::UserLimits, {1, 100}, kSettings), 1);
    ASSERT_EQ(applyTableOperation(s, cell(0, 0), TableOperation::Lock, {}, kSettings), 1);
    EXPECT_TRUE(s.fixed[0][0]);
    EXPECT_EQ(s.bounds[0][0], (complex{50, 50}));
    EXPECT_EQ(s.limits[0][0], (complex{1, 100}));
    applyTableOperation(s, cell(0, 0), TableOperation::Free, {}, kSettings);
    EXPECT_FALSE(s.fixed[0][0]);
    EXPECT_EQ(s.bounds[0][0], (complex{1, 100}));
    // Freeing an element that is not locked clears bounds and limits.
    applyTableOperation(s, cell(0, 0), TableOperation::Free, {}, kSettings);
    EXPECT_EQ(s.bounds[0][0], (complex{}));
    EXPECT_EQ(s.limits[0][0], (complex{}));
}

TEST(ElementOperations, LockingAZeroPermittivityKeepsItsLimits) {
    StationData s = threeLayers();
    // The zero lower limit must survive a lock and free and not be treated as "no limits"; the
    // bounds come back as {0, 30}.
    applyTableOperation(s, cell(1, 0), TableOperation::UserLimits, {0, 30}, kSettings);
    applyTableOperation(s, cell(1, 0), TableOperation::Lock, {}, kSettings);
    applyTableOperation(s, cell(1, 0), TableOperation::Free, {}, kSettings);
    EXPECT_EQ(s.bounds[1][0], (complex{0, 30}));
}

TEST(ElementOperations, LimitRule) {
    struct Case {
        const char* what;
        int quantity;
        complex pair;
        bool accepted;
        double value;  // after clamping
    };
    // A rejected pair leaves the value untouched at its original 50, 0 or 2. Accepted pairs clamp
    // it: 50 into {10, 40} gives 40, and thickness 2 into {2.5, 5} gives 2.5.
    const Case cases[] = {
        {"inside the range, value clamped down", 0, {10, 40}, true, 40},
        {"min above max", 0, {40, 10}, false, 50},
        {"negative min", 1, {-1, 10}, false, 0},
        {"max above the absolute top", 0, {1, 2e8}, false, 50},
        {"min under the absolute bottom", 2, {0.001, 5}, false, 2},
        {"thickness clamped up", 2, {2.5, 5}, true, 2.5},
        {"none always passes", 0, {0, 0}, true, 50},
    };
    for (const Case& c : cases) {
        StationData s = threeLayers();
        // Every quantity starts with limits {7, 8}, so a rejected pair can be seen to leave the
        // bounds as they were.
        s.limits[0][0] = s.limits[1][0] = s.thickLimits[0] = {7, 8};
        const StationData before = s;
        EXPECT_EQ(applyLimitRule(s, c.quantity, 0, c.pair, kSettings), c.accepted) << c.what;
        const double v = c.quantity == 2 ? s.thick[0] : s.params[c.quantity][0];
        EXPECT_EQ(v, c.value) << c.what;
        if (!c.accepted) {
            EXPECT_EQ(s.bounds, before.bounds) << c.what;
        }
    }
    // A pair with min = max bounds the element without becoming its limits.
    StationData s = threeLayers();
    s.limits[0][0] = {7, 8};
    ASSERT_TRUE(applyLimitRule(s, 0, 0, {30, 30}, kSettings));
    EXPECT_EQ(s.bounds[0][0], (complex{30, 30}));
    EXPECT_EQ(s.limits[0][0], (complex{7, 8}));
}

TEST(ElementOperations, DefaultLimitsClampAndDefaultValuesReapplyTheLimits) {
    StationData s = threeLayers();
    // The default resistivity limits are 0.01 to 1e6, so layer 1's 2e6 is clamped down to 1e6.
    applyTableOperation(s, cell(0, 1), TableOperation::DefaultLimits, {}, kSettings);
    EXPECT_EQ(s.params[0][1], 1e6);
    EXPECT_EQ(s.bounds[0][1], (complex{0.01, 1e6}));

    s.limits[0][2] = {200, 250};
    applyTableOperation(s, cell(0, 2), TableOperation::DefaultValues, {}, kSettings);
    EXPECT_EQ(s.params[0][2], 200);  // 100 clamped into its limits
    applyTableOperation(s, cell(2, 1), TableOperation::DefaultValues, {}, kSettings);
    // The default thickness, 0.3, moves the next boundary to depth[1] + 0.3 = 2 + 0.3 = 2.3.
    EXPECT_EQ(s.thick[1], 0.3);
    EXPECT_DOUBLE_EQ(s.depth[2], 2.3);
}

TEST(ElementOperations, RowsAndColumnsReachTheirElements) {
    StationData s = threeLayers();
    // Layer 2 is the half-space: its row holds two parameters and a depth, so three elements.
    EXPECT_EQ(applyTableOperation(s, {TableTargetKind::Row, 0, 2}, TableOperation::Lock, {}, kSettings), 3);
    EXPECT_TRUE(s.fixed[0][2] && s.fixed[1][2] && s.depthFixed[2]);  // the half-space has no thickness
    // The thickness column has one entry per layer above the half-space: two.
    EXPECT_EQ(applyTableOperation(s, {TableTargetKind::Column, 2, 0}, TableOperation::Lock, {}, kSettings), 2);
    // The model top takes nothing, depths take no user limits or default values.
    EXPECT_EQ(applyTableOperation(s, {TableTargetKind::Column, 3, 0}, TableOperation::Lock, {}, kSettings), 2);
    EXPECT_FALSE(s.depthFixed[0]);
    // Layer 1's row gets default values for both parameters and its thickness, but not for its
    // depth: three.
    EXPECT_EQ(applyTableOperation(s, {TableTargetKind::Row, 0, 1}, TableOperation::DefaultValues, {}, kSettings),
              3);
    EXPECT_EQ(applyTableOperation(s, cell(3, 1), TableOperation::UserLimits, {1, 2}, kSettings), 0);
    // Layer 7 does not exist, so nothing changes.
    EXPECT_EQ(applyTableOperation(s, cell(0, 7), TableOperation::Lock, {}, kSettings), 0);
}

TEST(ElementOperations, LimitsDialogStartsWithTheElementsLimitsOrTheDefaults) {
    StationData s = threeLayers();
    s.limits[0][1] = {3, 4};
    EXPECT_EQ(userLimitsStart(s, cell(0, 1), kSettings), (complex{3, 4}));
    EXPECT_EQ(userLimitsStart(s, cell(0, 0), kSettings), (complex{0.01, 1e6}));
    // Thickness has its own default limits, 0.01 to 27.
    EXPECT_EQ(userLimitsStart(s, cell(2, 0), kSettings), (complex{0.01, 27}));
    EXPECT_EQ(userLimitsStart(s, {TableTargetKind::Column, 0, 0}, kSettings), (complex{0.01, 1e6}));
}

}  // namespace

namespace {

TEST(ElementOperations, AutoLimitsAroundEachValue) {
    struct Case {
        double value;
        int quantity;
        double percent;
        complex expected;
    };
    const Case cases[] = {
        {110, 0, 10, {100, 121}},        // logarithmic: by factor
        {1.1, 2, 10, {1.0, 1.21}},       // thickness: by factor
        {20, 1, 10, {18, 22}},           // linear: by share
        {80, 1, 50, {40, 90}},           // up to the absolute top
        {0, 1, 5, {0, 5}},               // nothing to take a share of
    };
    for (const Case& c : cases) {
        const complex r = autoLimits(c.value, c.quantity, c.percent, kSettings);
        EXPECT_NEAR(r.re, c.expected.re, 1e-12) << c.value;
        EXPECT_NEAR(r.im, c.expected.im, 1e-12) << c.value;
    }

    StationData s = threeLayers();
    EXPECT_EQ(applyAutoLimits(s, 1, 10, kSettings), 3);
    EXPECT_NEAR(s.limits[1][2].re, 18, 1e-12);
    EXPECT_NEAR(s.limits[1][2].im, 22, 1e-12);
    // Layer 0's permittivity is 0. At 10 % it gets {0, 10}; the case above with 5 % gave {0, 5}.
    EXPECT_EQ(s.bounds[1][0], (complex{0, 10}));
    EXPECT_EQ(applyAutoLimits(s, 0, 0.5, kSettings), 0);  // percent below 1
    EXPECT_EQ(applyAutoLimits(s, 3, 10, kSettings), 0);   // no depths on the tab

    // The pairs are refused when min is above max and when they are negative.
    EXPECT_TRUE(limitsAcceptable(1, 5, 10));
    EXPECT_FALSE(limitsAcceptable(6, 5, 10));
    EXPECT_FALSE(limitsAcceptable(-2, -1, 10));
}

}  // namespace
