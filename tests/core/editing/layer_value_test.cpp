/*
 * Checks SetLayerValue, which edits a parameter, thickness or depth of one layer and returns
 * whether it stored anything. Each test builds a fresh station with layeredStation and passes the
 * same default settings. The parameter cases run as a table through one check. The table covers
 * clamping to the absolute range or the element's bounds, and refusal of an unchanged, fixed,
 * missing or NaN value. The other tests cover bad indices, thickness and depth moves that shift
 * the tops below them, and rollback when a moved top leaves its depth bounds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/editing/layer_value.hpp"
#include "tests/core/editing/station_builder.hpp"

using namespace telvor;
using telvor::test::layeredStation;

namespace {

// Passed to every call; with these settings the cases expect 1e-4..1e8 for row 0, a top of 90 for
// row 1 and 0.01..27 for thicknesses.
const EditSettings kSettings;

// One typed value for element 1 of a row. A default bounds pair, as most cases use, leaves only
// the absolute range in force. stored is checked only when accepted is true; otherwise the old
// value must survive.
struct ParamCase {
    const char* what;
    int row;
    double value;
    complex bounds;
    bool fixed;
    bool accepted;
    double stored;
};

class ParameterValue : public ::testing::TestWithParam<ParamCase> {};

TEST_P(ParameterValue, ClampsOrRefuses) {
    const ParamCase& c = GetParam();
    // Element 1 holds 200 in row 0 and 6 in row 1, so the "same value again" case types exactly
    // the stored 200 and expects a refusal.
    StationData s = layeredStation({100, 200, 300}, {5, 6, 7}, {2, 3});
    s.bounds[c.row][1] = c.bounds;
    s.fixed[c.row][1] = c.fixed;
    const double old = s.params[c.row][1];
    // Arguments are row, kind, typed value, then the layer index.
    EXPECT_EQ(SetLayerValue(s, c.row, KindParameter, c.value, 1, kSettings), c.accepted) << c.what;
    // A refused edit must leave the stored value untouched, whatever stored says.
    EXPECT_DOUBLE_EQ(s.params[c.row][1], c.accepted ? c.stored : old) << c.what;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, ParameterValue,
    ::testing::Values(ParamCase{"typed 1e9 stored as the absolute top", 0, 1e9, {}, false, true, 1e8},
                      ParamCase{"below the absolute bottom", 0, 1e-6, {}, false, true, 1e-4},
                      ParamCase{"exactly at the absolute top", 1, 90, {}, false, true, 90},
                      ParamCase{"permittivity above 90", 1, 120, {}, false, true, 90},
                      ParamCase{"under the element's min", 0, 5, {10, 50}, false, true, 10},
                      ParamCase{"over the element's max", 0, 70, {10, 50}, false, true, 50},
                      ParamCase{"inside the element's bounds", 0, 30, {10, 50}, false, true, 30},
                      ParamCase{"same value again changes nothing", 0, 200, {}, false, false, 200},
                      ParamCase{"fixed element", 0, 150, {200, 200}, true, false, 0},
                      ParamCase{"missing value", 0, MissingValue, {}, false, false, 0},
                      ParamCase{"not a number", 0, kNaN, {}, false, false, 0}));

// Two layers: index 2 and -1 are out of range, and row 2 does not exist. Thickness 1 would be the
// half-space's, depth 0 is z, and kind 7 is no kind. Every refusal must leave params and thick
// untouched.
TEST(LayerValue, RefusesIndicesAndRowsOutsideTheModel) {
    StationData s = layeredStation({100, 200}, {5, 6}, {2});
    const StationData before = s;
    EXPECT_FALSE(SetLayerValue(s, 0, KindParameter, 50, 2, kSettings));
    EXPECT_FALSE(SetLayerValue(s, 0, KindParameter, 50, -1, kSettings));
    EXPECT_FALSE(SetLayerValue(s, 2, KindParameter, 50, 0, kSettings));
    EXPECT_FALSE(SetLayerValue(s, 0, KindThickness, 5, 1, kSettings));  // the half-space has none
    EXPECT_FALSE(SetLayerValue(s, 0, KindDepth, 1, 0, kSettings));      // the model top is z
    EXPECT_FALSE(SetLayerValue(s, 0, 7, 1, 0, kSettings));
    EXPECT_EQ(s.params, before.params);
    EXPECT_EQ(s.thick, before.thick);
}

// Tops start at z = 10: 10 12 15 19. Setting thick[1] to 40 clamps it to 27, giving depth[2] = 12
// + 27 = 39 and depth[3] = 39 + 4 = 43. A thickness of 0.001 then rises to the bottom, 0.01.
TEST(LayerValue, ThicknessIsClampedAndMovesEveryDeeperTop) {
    StationData s = layeredStation({1, 2, 3, 4}, {0, 0, 0, 0}, {2, 3, 4}, 10);
    EXPECT_TRUE(SetLayerValue(s, 0, KindThickness, 40, 1, kSettings));
    EXPECT_DOUBLE_EQ(s.thick[1], 27);
    EXPECT_EQ(s.depth, (arofdouble{10, 12, 39, 43}));
    EXPECT_TRUE(SetLayerValue(s, 0, KindThickness, 0.001, 0, kSettings));
    EXPECT_DOUBLE_EQ(s.thick[0], 0.01);
}

// Tops 0 2 5. thick[0] = 2.5 moves depth[2] to 5.5, inside {4, 6}. The value 4 would move it to 7,
// so the edit is refused and thick and depth stay at their previous values.
TEST(LayerValue, ThicknessThatPushesADepthOutOfItsBoundsIsPutBack) {
    StationData s = layeredStation({1, 2, 3}, {0, 0, 0}, {2, 3});
    s.depthBounds[2] = {4, 6};
    EXPECT_TRUE(SetLayerValue(s, 0, KindThickness, 2.5, 0, kSettings));  // depth[2] = 5.5
    EXPECT_FALSE(SetLayerValue(s, 0, KindThickness, 4, 0, kSettings));   // depth[2] would be 7
    EXPECT_DOUBLE_EQ(s.thick[0], 2.5);
    EXPECT_EQ(s.depth, (arofdouble{0, 2.5, 5.5}));
    s.thickFixed[1] = true;
    EXPECT_FALSE(SetLayerValue(s, 0, KindThickness, 2, 1, kSettings));
}

// Moving top 2 to 4 turns thicknesses 2 3 4 into 2 2 5. A top equal to or beyond either neighbour
// (2, 1, 9, 12) is refused and the tops stay 0 2 4 9.
TEST(LayerValue, DepthStaysBetweenItsNeighboursAndRecomputesTheTwoThicknesses) {
    StationData s = layeredStation({1, 2, 3, 4}, {0, 0, 0, 0}, {2, 3, 4});  // tops 0 2 5 9
    EXPECT_TRUE(SetLayerValue(s, 0, KindDepth, 4, 2, kSettings));
    EXPECT_EQ(s.thick, (arofdouble{2, 2, 5}));
    for (double bad : {2.0, 1.0, 9.0, 12.0}) {
        EXPECT_FALSE(SetLayerValue(s, 0, KindDepth, bad, 2, kSettings)) << bad;
        EXPECT_EQ(s.depth, (arofdouble{0, 2, 4, 9})) << bad;
    }
    // The last top has no lower neighbour, only the thickness range above it.
    EXPECT_TRUE(SetLayerValue(s, 0, KindDepth, 20, 3, kSettings));
    // 40 - 4 = 36 exceeds the thickness top of 27, so depth[3] stays at the 20 set just before.
    EXPECT_FALSE(SetLayerValue(s, 0, KindDepth, 40, 3, kSettings));  // thickness 36 > 27
    EXPECT_DOUBLE_EQ(s.depth[3], 20);
}

// Tops 0 2 5 with depth 1 bounded to {1.5, 3}. Typing 4 stores 3, so the thicknesses become 3 and
// 5 - 3 = 2.
TEST(LayerValue, DepthIsClampedToItsBoundsAndRefusedWhenFixed) {
    StationData s = layeredStation({1, 2, 3}, {0, 0, 0}, {2, 3});  // tops 0 2 5
    s.depthBounds[1] = {1.5, 3};
    EXPECT_TRUE(SetLayerValue(s, 0, KindDepth, 4, 1, kSettings));
    EXPECT_DOUBLE_EQ(s.depth[1], 3);
    EXPECT_EQ(s.thick, (arofdouble{3, 2}));
    s.depthFixed[1] = true;
    EXPECT_FALSE(SetLayerValue(s, 0, KindDepth, 2, 1, kSettings));
}

TEST(LayerValue, ATopClampedThicknessDoesNotBlockLaterBoundaryMoves) {
    // A thickness typed above the range is stored as exactly 27; moving some
    // other boundary must still work.
    StationData s = layeredStation({1, 2, 3, 4}, {0, 0, 0, 0}, {2, 3, 4});
    // 100 clamps to exactly 27, giving tops 0 27 30 34.
    ASSERT_TRUE(SetLayerValue(s, 0, KindThickness, 100, 0, kSettings));
    ASSERT_DOUBLE_EQ(s.thick[0], 27);
    // Moving the last top to 33 makes thick[2] = 3. The earlier 27, sitting right at the range
    // top, must not make this move fail.
    EXPECT_TRUE(SetLayerValue(s, 0, KindDepth, s.depth[3] - 1, 3, kSettings));
}

}  // namespace
