#include <gtest/gtest.h>

#include <cmath>

#include "core/editing/layer_summary.hpp"
#include "tests/core/editing/station_builder.hpp"

using namespace telvor;
using telvor::test::layeredStation;

namespace {

const EditSettings kSettings;

// Three blocks (about 100, 1000 and 10 Ohm m) of thin layers that drift a little.
StationData blockyStation() {
    return layeredStation({100, 104, 97, 101, 1000, 1030, 980, 10, 10.3, 9.8},
                          {2, 4, 6, 8, 10, 12, 14, 16, 18, 20},
                          {1, 1.2, 1.4, 1.6, 1.8, 2, 2.2, 2.4, 2.6}, 3);
}

TEST(LayerSummary, JumpScaleComesFromTheSecondLargestJump) {
    // Jumps 0.001, 1, 2: c = 1 / 500, the smallest jump above it is 1.
    const arofdouble v{0, 1, 3, 3.001};
    EXPECT_DOUBLE_EQ(summaryJumpScale(v, 50), 0.5);
    EXPECT_DOUBLE_EQ(summaryJumpScale(v, 0), 0.0);
    // All jumps equal: none lies above c.
    EXPECT_DOUBLE_EQ(summaryJumpScale({0, 0, 0}, 100), 1e19);
}

TEST(LayerSummary, LevelZeroMovesNothingAndSetsNoThreshold) {
    const arofdouble v{4.6, 4.7, 6.9, 6.8, 2.3, 2.4};
    EXPECT_EQ(smoothWorkingValues(v, summaryJumpScale(v, 0)), v);
    EXPECT_EQ(summaryThreshold(v, 0), 0.0);
}

TEST(LayerSummary, ThresholdFallsBackToTheLargestRiseWhenNoValueDecreases) {
    EXPECT_DOUBLE_EQ(summaryThreshold({1, 2, 2, 5}, 100), 1.5);  // largest rise 3
    EXPECT_DOUBLE_EQ(summaryThreshold({1, 5, 2, 3}, 50), 0.75);  // largest decrease 3
}

TEST(LayerSummary, SmoothingKeepsEdgesAndFlattensDrift) {
    const arofdouble v{0, 0.02, -0.01, 0.01, 5, 5.03, 4.99};
    const arofdouble out = smoothWorkingValues(v, summaryJumpScale(v, 100));
    EXPECT_LT(std::fabs(out[0] - out[3]), 0.01);
    EXPECT_GT(out[4] - out[3], 4.9);
}

TEST(LayerSummary, UndecidedRunsSplitAtTheirLargestJumpOrTheirLogDepthMiddle) {
    // A thick first layer makes every inner layer's weight small, so ramp
    // layers stay undecided.
    const StationData s = layeredStation(arofdouble(10, 1), arofdouble(10, 0), {100, 1, 1, 1, 1, 1, 1, 1, 1});
    // The run 3..6 is cut at its largest jump, between layers 4 and 5.
    EXPECT_EQ(groupLayers(s, {0, 0, 0, 1, 1.5, 3.5, 4, 4, 4, 4}, 0.5), (arofint{0, 0, 0, 0, 0, 1, 1, 1, 1, 1}));
    // A flat run is not cut.
    EXPECT_EQ(groupLayers(s, arofdouble(10, 2.0), 0.0), arofint(10, 0));
    // A run 3..6 climbing 3: cut below the layer whose top is nearest
    // sqrt(102 * 106) = 104, that is layer 5.
    EXPECT_EQ(groupLayers(s, {0, 0, 0, 1, 2, 3, 4, 5, 5, 5}, 0.5), (arofint{0, 0, 0, 0, 0, 0, 1, 2, 2, 2}));
}

TEST(LayerSummary, BlocksBecomeLayersWithTheirMeans) {
    const StationData s = blockyStation();
    const LayerSummary r = Summarize(s, 0, 20, kSettings);
    ASSERT_TRUE(r.success);
    ASSERT_EQ(r.groupCount(), 3);
    EXPECT_EQ(r.groupOf, (arofint{0, 0, 0, 0, 1, 1, 1, 2, 2, 2}));
    // Resistivity is averaged in the log domain, permittivity (linear) directly
    // over the same groups.
    EXPECT_NEAR(r.params[0][0], std::pow(100.0 * 104 * 97 * 101, 0.25), 1e-9);
    EXPECT_NEAR(r.params[0][1], std::cbrt(1000.0 * 1030 * 980), 1e-9);
    EXPECT_EQ(r.params[1], (arofdouble{5, 12, 18}));
    ASSERT_EQ(r.thick.size(), 2u);
    EXPECT_NEAR(r.thick[0], 1 + 1.2 + 1.4 + 1.6, 1e-12);
    EXPECT_NEAR(r.thick[1], 1.8 + 2 + 2.2, 1e-12);
}

TEST(LayerSummary, ByPermittivityTheGroupsFollowThePermittivity) {
    StationData s = blockyStation();
    s.params[1] = {5, 5, 5, 5, 5, 5, 30, 30, 30, 30};
    const LayerSummary r = Summarize(s, 1, 20, kSettings);
    ASSERT_TRUE(r.success);
    EXPECT_EQ(r.groupOf, (arofint{0, 0, 0, 0, 0, 0, 1, 1, 1, 1}));
    EXPECT_NEAR(r.params[0][1], std::pow(980.0 * 10 * 10.3 * 9.8, 0.25), 1e-9);
}

// A smooth 25-layer model as the "Occam" style gives it: thicknesses growing
// geometrically from 0.3 m to a half-space at 40 m, log-resistivities of the
// earth `rhoAt` smoothed over neighbouring layers.
StationData smoothStation(double (*rhoAt)(double)) {
    arofdouble thick;
    double h = 0.3, top = 0.0;
    arofdouble v;
    for (int l = 0; l < 25; ++l) {
        const double middle = l < 24 ? top + 0.5 * h : top + 5.0;
        v.push_back(std::log(rhoAt(middle)));
        if (l < 24) thick.push_back(h), top += h, h *= 1.1283;
    }
    for (int pass = 0; pass < 2; ++pass) {
        arofdouble w = v;
        for (std::size_t l = 0; l < v.size(); ++l)
            w[l] = 0.25 * v[l == 0 ? 0 : l - 1] + 0.5 * v[l] + 0.25 * v[l + 1 < v.size() ? l + 1 : l];
        v = w;
    }
    arofdouble rho;
    for (double x : v) rho.push_back(std::exp(x));
    return layeredStation(rho, arofdouble(rho.size(), 0.0), thick);
}

// The smooth model of 100 / 10 / 300 Ohm m with the conductor from 2 to 4 m
// summarizes to those three layers.
TEST(LayerSummary, ASmoothModelOfAThreeLayerEarthGivesItsThreeLayers) {
    const StationData s = smoothStation([](double z) { return z < 2.0 ? 100.0 : z < 4.0 ? 10.0 : 300.0; });
    const LayerSummary r = Summarize(s, 0, 20, kSettings);
    ASSERT_TRUE(r.success);
    ASSERT_EQ(r.groupCount(), 3);
    EXPECT_GT(r.params[0][0], 50.0);
    EXPECT_LT(r.params[0][1], 30.0);
    EXPECT_GT(r.params[0][2], 150.0);
    EXPECT_NEAR(r.thick[0], 2.0, 0.6);             // the conductor's top
    EXPECT_NEAR(r.thick[0] + r.thick[1], 4.0, 1.0);  // and bottom
}

// A smooth model that only rises with depth (no decrease to set the
// threshold) still becomes a few layers, not one group a layer.
TEST(LayerSummary, ASmoothModelThatOnlyRisesGivesAFewLayers) {
    const StationData s = smoothStation([](double z) { return z < 3.0 ? 20.0 : z < 10.0 ? 200.0 : 2000.0; });
    const LayerSummary r = Summarize(s, 0, 20, kSettings);
    ASSERT_TRUE(r.success);
    EXPECT_GE(r.groupCount(), 2);
    EXPECT_LE(r.groupCount(), 4);
}

TEST(LayerSummary, ModelsTooSmallOrNotFiniteGiveNothingToApply) {
    const StationData cases[] = {
        layeredStation({10, 100}, {1, 2}, {5}),
        layeredStation({10}, {1}, {}),
        StationData{},
        layeredStation({10, 0, 100}, {1, 2, 3}, {5, 6}),  // ln 0
    };
    for (const StationData& s : cases) {
        const LayerSummary r = Summarize(s, 0, 20, kSettings);
        EXPECT_FALSE(r.success);
        StationData t = s;
        EXPECT_FALSE(ApplySummary(t, r));
        EXPECT_EQ(t.params, s.params);
    }
    // A uniform model is one group: nothing to apply either.
    EXPECT_FALSE(Summarize(layeredStation({5, 5, 5, 5}, {1, 1, 1, 1}, {1, 2, 3}), 0, 20, kSettings).success);
}

TEST(LayerSummary, ApplyReplacesTheModelAndClearsEveryLockAndLimit) {
    StationData s = blockyStation();
    s.fixed[0][1] = true;
    s.bounds[1][2] = s.limits[1][2] = {1, 40};
    s.thickFixed[0] = true;
    s.depthBounds[3] = {1, 9};
    const LayerSummary r = Summarize(s, 0, 20, kSettings);
    ASSERT_TRUE(ApplySummary(s, r));
    EXPECT_EQ(s.layerCount(), 3);
    EXPECT_EQ(s.params, r.params);
    EXPECT_EQ(s.thick, r.thick);
    EXPECT_DOUBLE_EQ(s.depth[2], 3 + r.thick[0] + r.thick[1]);
    for (const auto* flags : {&s.fixed[0], &s.fixed[1], &s.thickFixed, &s.depthFixed})
        for (bool f : *flags) EXPECT_FALSE(f);
    for (const auto* pairs : {&s.bounds[0], &s.bounds[1], &s.limits[1], &s.thickBounds, &s.depthBounds})
        for (const complex& c : *pairs) EXPECT_EQ(c, (complex{}));
}

}  // namespace
