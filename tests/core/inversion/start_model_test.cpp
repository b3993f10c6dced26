/*
 * These tests cover start-model building from a station's apparent-resistivity curve. The curve is
 * read by stationCurve, which drops invalid or out-of-range points, and its turning points are
 * found by turningPoints. BuildStartModel places one layer per surviving turning point, with
 * boundaries at the geometric means of neighbouring abscissas. It falls back to geometrically
 * growing layers of one value when the curve has fewer than two points or that method is chosen.
 * curveStation gives each station an old model with non-default attributes, and expectConsistent
 * checks that every size, depth and attribute is rebuilt to match the new layers.
 */
#include "core/inversion/start_model.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "core/editing/model_elements.hpp"

namespace telvor {
namespace {

// A station whose apparent-resistivity curve is (x, v); the other kinds are
// present but empty.
StationData curveStation(const arofdouble& x, const arofdouble& v, double z = 0.0) {
    StationData s;
    s.z = z;
    s.pseudoDepth = x;
    for (int k = 0; k < DataKindCount; ++k) {
        s.observed[k].assign(1, arofdouble(x.size(), MissingValue));
        s.weights[k].assign(1, arofdouble(x.size(), 1.0));
    }
    s.observed[0][0] = v;
    s.dataPresent = {true, true, true};
    s.paramPresent = {true, true};
    // An old model with attributes that must all be replaced.
    s.params = {arofdouble{5.0, 6.0, 7.0}, arofdouble{1.0, 1.0, 1.0}};
    s.thick = {1.0, 2.0};
    // The attribute arrays must exist to be indexed below; the bounds, limits and fixed thickness
    // set next must all be reset by BuildStartModel.
    normalizeAttributes(s);
    s.bounds[0][0] = {1.0, 9.0};
    s.limits[0][0] = {1.0, 9.0};
    s.thickFixed[0] = true;
    return s;
}

StartModelSettings settingsWith(int layers, double c = 1.4, double q = 0.3,
                                StartModelMethod method = StartModelMethod::CurveExtremums) {
    StartModelSettings st;
    st.method = method;
    st.layers = layers;
    st.parameterFactor = c;
    st.thicknessFactor = q;
    return st;
}

void expectConsistent(const StationData& s) {
    const std::size_t n = s.params[0].size();
    ASSERT_GE(n, 1u);
    EXPECT_EQ(s.params[1].size(), n);
    EXPECT_EQ(s.thick.size(), n - 1);
    ASSERT_EQ(s.depth.size(), n);
    EXPECT_DOUBLE_EQ(s.depth[0], s.z);
    // Depths start at the station elevation z and accumulate the thicknesses.
    for (std::size_t k = 0; k + 1 < n; ++k) EXPECT_NEAR(s.depth[k + 1], s.depth[k] + s.thick[k], 1e-12);
    for (int q = 0; q < QuantityCount; ++q) {
        EXPECT_EQ(boundsOf(s, q).size(), valuesOf(s, q).size());
        EXPECT_EQ(limitsOf(s, q).size(), valuesOf(s, q).size());
        EXPECT_EQ(fixedOf(s, q).size(), valuesOf(s, q).size());
        for (double v : valuesOf(s, q)) EXPECT_TRUE(std::isfinite(v));
    }
    // The old limit {1, 9} of the first kind must not survive the rebuild.
    for (const complex& l : s.limits[0]) EXPECT_EQ(l, complex{});
}

TEST(TurningPoints, EndsAndChangesOfDirectionWithEqualStepsFalling) {
    EXPECT_EQ(turningPoints({1, 2, 3, 4}), (std::vector<int>{0, 3}));
    EXPECT_EQ(turningPoints({4, 3, 3, 2}), (std::vector<int>{0, 3}));
    // Direction changes at every step, so every index is a turning point.
    EXPECT_EQ(turningPoints({1, 3, 2, 4, 0}), (std::vector<int>{0, 1, 2, 3, 4}));
    // The flat step counts as falling: rising then flat turns at index 1.
    EXPECT_EQ(turningPoints({1, 2, 2, 2}), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(turningPoints({7}), (std::vector<int>{0}));
    EXPECT_TRUE(turningPoints({}).empty());
}

TEST(StationCurve, KeepsValidAcceptedPointsWithIncreasingAbscissa) {
    StationData s = curveStation({0.2, 1.0, 1.0, 2.0, 3.0, 4.0, 5.0},
                                 {10.0, 20.0, 30.0, MissingValue, -5.0, std::nan(""), 50.0});
    StartModelSettings st;
    StationCurve c = stationCurve(s, 0, st);
    // The second point at 1.0 is dropped because the abscissa must strictly increase, so the 30.0
    // goes and the first 20.0 stays.
    EXPECT_EQ(c.x, (arofdouble{0.2, 1.0, 5.0}));  // repeated abscissa, missing, non-positive, NaN dropped
    EXPECT_EQ(c.v, (arofdouble{10.0, 20.0, 50.0}));
    // The accepted range 15 to 100 removes the 10.0 at the first point.
    st.axes[0].accepted = {15.0, 100.0};
    EXPECT_EQ(stationCurve(s, 0, st).v, (arofdouble{20.0, 50.0}));
    // A station without the kind falls back on its first kind.
    s.dataPresent[0] = false;
    s.observed[1][0][0] = -3.0;
    // On a linear axis the negative value -3 is valid, so it is the only point kept.
    st.axes[1].scale = AxisScale::Linear;
    EXPECT_EQ(stationCurve(s, 0, st).kind, 1);
    EXPECT_EQ(stationCurve(s, 0, st).v, (arofdouble{-3.0}));
}

TEST(BuildStartModel, ThreePointsGiveThreeLayersAtThePointsTwoWhenLimitedToTwo) {
    const arofdouble x{1.0, 2.0, 4.0}, v{100.0, 10.0, 50.0};
    StationData s = curveStation(x, v, 3.0);
    BuildStartModel(s, settingsWith(4, 1.0, 0.5));
    expectConsistent(s);
    ASSERT_EQ(s.layerCount(), 3);
    // Parameter factor 1: the values read off the curve at its own points.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(s.params[0][i], v[i], 1e-9 * v[i]);
    // Boundaries at the geometric means of the points, scaled by q.
    EXPECT_NEAR(s.thick[0], 0.5 * std::sqrt(2.0), 1e-12);
    // The second boundary sits at sqrt(2 * 4) = 2.828; scaled by q, the thickness is 0.5 * (2.828
    // - 1.414).
    EXPECT_NEAR(s.thick[1], 0.5 * (std::sqrt(8.0) - std::sqrt(2.0)), 1e-12);
    EXPECT_DOUBLE_EQ(s.depth[0], 3.0);
    // Permittivity has no source curve: the initial value, fixed by default.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.params[1][i], 0.0);
        EXPECT_TRUE(s.fixed[1][i]);
        EXPECT_EQ(s.bounds[1][i], (complex{0.0, 0.0}));
        EXPECT_FALSE(s.fixed[0][i]);
        EXPECT_EQ(s.bounds[0][i], complex{});
    }
    for (bool f : s.thickFixed) EXPECT_FALSE(f);

    StationData two = curveStation(x, v);
    // Three turning points limited to two: the ends 100 and 50 stay, with one boundary at sqrt(1 *
    // 4) = 2.
    BuildStartModel(two, settingsWith(2, 1.0, 1.0));
    expectConsistent(two);
    ASSERT_EQ(two.layerCount(), 2);
    EXPECT_NEAR(two.params[0][0], 100.0, 1e-9);
    EXPECT_NEAR(two.params[0][1], 50.0, 1e-9);
    EXPECT_NEAR(two.thick[0], 2.0, 1e-12);
}

TEST(BuildStartModel, ContrastFactorSharpensEveryExtreme) {
    const arofdouble x{1.0, 2.0, 4.0}, v{100.0, 10.0, 50.0};
    StationData s = curveStation(x, v);
    BuildStartModel(s, settingsWith(4, 2.0));
    ASSERT_EQ(s.layerCount(), 3);
    // With factor 2, the end above its neighbour doubles (100 to 200), the inner minimum halves
    // (10 to 5) and the last end doubles (50 to 100).
    EXPECT_NEAR(s.params[0][0], 200.0, 1e-7);  // first above its neighbour
    EXPECT_NEAR(s.params[0][1], 5.0, 1e-9);    // inner minimum
    EXPECT_NEAR(s.params[0][2], 100.0, 1e-7);  // last above its neighbour
}

TEST(BuildStartModel, MonotonicCurveGivesTwoLayersAtItsEnds) {
    const arofdouble x{0.2, 0.5, 1.0, 2.0, 4.0, 7.0};
    StationData s = curveStation(x, {10.0, 14.0, 20.0, 30.0, 45.0, 60.0});
    BuildStartModel(s, settingsWith(6, 1.0, 1.0));
    expectConsistent(s);
    ASSERT_EQ(s.layerCount(), 2);
    EXPECT_NEAR(s.params[0][0], 10.0, 1e-9);
    EXPECT_NEAR(s.params[0][1], 60.0, 1e-9);
    // Only the two ends turn, so the boundary is at sqrt(0.2 * 7) = 1.18 with q = 1.
    EXPECT_NEAR(s.thick[0], std::sqrt(0.2 * 7.0), 1e-12);
}

TEST(BuildStartModel, CurveIsSmoothedUntilAtMostLTurningPointsRemain) {
    // Eight turning points (ends included).
    const arofdouble x{0.2, 0.4, 0.7, 1.0, 1.5, 2.0, 3.0, 4.0, 5.5, 7.0};
    const arofdouble v{10.0, 100.0, 90.0, 300.0, 20.0, 25.0, 30.0, 8.0, 9.0, 10.0};
    for (int L : {3, 4, 5}) {
        StationData s = curveStation(x, v);
        BuildStartModel(s, settingsWith(L));
        expectConsistent(s);
        EXPECT_GE(s.layerCount(), 2);
        EXPECT_LE(s.layerCount(), L) << "L = " << L;
        // Values lie within the curve's range widened by the contrast factor.
        for (double r : s.params[0]) {
            // Values lie between the curve's minimum 8 divided by the default factor 1.4 and its
            // maximum 300 multiplied by it.
            EXPECT_GE(r, 8.0 / 1.4 - 1e-9);
            EXPECT_LE(r, 300.0 * 1.4 + 1e-9);
        }
    }
    StationData all = curveStation(x, v);
    BuildStartModel(all, settingsWith(10));
    // Ten layers allowed and eight turning points, so no smoothing is needed and all eight stay.
    EXPECT_EQ(all.layerCount(), 8);
}

TEST(BuildStartModel, IncrementalModelForOnePointNoPointOrWhenAsked) {
    const StartModelSettings inc = settingsWith(5, 1.4, 2.0, StartModelMethod::IncrementalFactor);
    std::vector<StationData> cases = {
        curveStation({1.0}, {30.0}),                                                        // one point
        curveStation({1.0, 2.0, 3.0}, {MissingValue, std::nan(""), -1.0}),                 // none valid
        curveStation({1.0, 2.0, 3.0, 4.0}, {1.0, 2.0, 1.0, 2.0}),                          // asked for
    };
    const StartModelSettings ext = settingsWith(5, 1.4, 2.0);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        StationData& s = cases[i];
        BuildStartModel(s, i + 1 == cases.size() ? inc : ext);
        expectConsistent(s);
        ASSERT_EQ(s.layerCount(), 5) << i;
        // Fallback layers: the first thickness is 0.3 and each next is q = 2 times the last, all
        // at the default initial value 100.
        EXPECT_EQ(s.thick, (arofdouble{0.3, 0.6, 1.2, 2.4})) << i;
        for (double r : s.params[0]) EXPECT_EQ(r, 100.0);
    }
    // No data at all, and pseudo-depths of a single frequency (NaN).
    StationData none = curveStation({std::nan("")}, {20.0});
    none.dataPresent = {false, false, false};
    BuildStartModel(none, ext);
    expectConsistent(none);
    EXPECT_EQ(none.layerCount(), 5);
}

TEST(BuildStartModel, FewPointsWithIncrementalMethodKeepPositiveThicknesses) {
    StationData s = curveStation({1.0, 2.0, 4.0}, {100.0, 10.0, 50.0});
    BuildStartModel(s, settingsWith(4, 1.4, 0.5, StartModelMethod::IncrementalFactor));
    expectConsistent(s);
    ASSERT_EQ(s.layerCount(), 3);
    // With q = 0.5 the thicknesses shrink (0.3, then 0.15) but stay positive; three points cap the
    // model at three layers although four are allowed.
    EXPECT_EQ(s.thick, (arofdouble{0.3, 0.15}));
    EXPECT_EQ(s.params[0], (arofdouble{100.0, 100.0, 100.0}));
}

TEST(BuildStartModel, ValuesAreKeptInsideTheAbsoluteLimits) {
    StationData s = curveStation({1.0, 2.0, 4.0}, {1e-6, 1e-5, 1e-4});
    BuildStartModel(s, settingsWith(4));
    for (double r : s.params[0]) EXPECT_GE(r, 0.0001);
    // Curve values below the lower absolute limit are raised to it, and the smallest value sits
    // exactly there.
    EXPECT_EQ(s.params[0][0], 0.0001);
    StationData high = curveStation({1.0, 2.0, 4.0}, {1e9, 1e7, 1e9});
    BuildStartModel(high, settingsWith(4, 5.0));
    for (double r : high.params[0]) EXPECT_LE(r, 1e8);
}

TEST(BuildStartModel, FixedKindsStartFixedWithBoundsAtTheirValues) {
    StartModelSettings st = settingsWith(4);
    st.thicknessFixed = true;
    // Resistivity fixed gets bounds collapsed onto each value; permittivity stays free and takes
    // the initial value 4.
    st.fixed = {true, false};
    st.initialValue[1] = 4.0;
    StationData s = curveStation({1.0, 2.0, 4.0, 5.0, 6.0}, {100.0, 10.0, 50.0, 40.0, 30.0});
    BuildStartModel(s, st);
    expectConsistent(s);
    for (std::size_t l = 0; l < s.thick.size(); ++l) {
        EXPECT_TRUE(s.thickFixed[l]);
        EXPECT_EQ(s.thickBounds[l], (complex{s.thick[l], s.thick[l]}));
    }
    for (int l = 0; l < s.layerCount(); ++l) {
        EXPECT_TRUE(s.fixed[0][l]);
        EXPECT_EQ(s.bounds[0][l], (complex{s.params[0][l], s.params[0][l]}));
        EXPECT_FALSE(s.fixed[1][l]);
        EXPECT_EQ(s.params[1][l], 4.0);
    }
    for (bool f : s.depthFixed) EXPECT_FALSE(f);
}

TEST(StartModelSettings, TakenFromTheSettingsWithinTheirRanges) {
    Settings set;
    // Out-of-range settings: divide type 7 maps to curve extremums, 100 layers are cut to 60, and
    // factor 0.5 is raised to 1.0.
    set.divideType = 7;
    set.layersNumber = 100;
    set.parameterFactor = 0.5;
    set.defaults[ThicknessRow].fixed = true;
    const StartModelSettings st = startModelSettingsFrom(set);
    EXPECT_EQ(st.method, StartModelMethod::CurveExtremums);
    EXPECT_EQ(st.layers, 60);
    EXPECT_EQ(st.parameterFactor, 1.0);
    // The thickness factor is not taken from these settings here and stays at 0.3.
    EXPECT_EQ(st.thicknessFactor, 0.3);
    EXPECT_EQ(st.initialValue[0], 100.0);
    EXPECT_TRUE(st.fixed[1]);
    EXPECT_TRUE(st.thicknessFixed);
    // Divide type 1 selects the incremental-factor method.
    set.divideType = 1;
    EXPECT_EQ(startModelSettingsFrom(set).method, StartModelMethod::IncrementalFactor);
}

}  // namespace
}  // namespace telvor
