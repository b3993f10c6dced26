/*
 * Checks the pieces of one station's inversion: settings taken from the program settings, the free
 * parameters with limits and neighbours, transformed data, residuals, the sensitivity and
 * regularisation matrices, the reference model, the misfit, robust reweighting and the damping
 * search. stationParameters and stationData build the lists that sensitivityMatrix,
 * regularisationMatrix and inversionMisfit work on. writeParameters and updatePredictions carry
 * moved values into a station copy and refresh the predictions. dampingSearch is tested alone with
 * plain functions of lambda.
 */
#include "core/inversion/inversion_system.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/forward/station_forward.hpp"
#include "core/inversion/damping_search.hpp"
#include "tests/core/inversion/synthetic_profile.hpp"

namespace telvor {
namespace {

// Turns on all three kinds. Default settings invert no permittivity, as the five parameters of a
// three-layer station in the reference-model test show.
InversionSettings invertAll() {
    InversionSettings s;
    s.invert = {true, true, true};
    return s;
}

TEST(InversionSettings, TakenFromTheSettingsWithinTheirRanges) {
    Settings set;
    set.inversionStyle = 2;
    set.maxIterations = 1000;
    set.depthResolution = 0.0;
    set.focusThreshold = 5.0;
    set.runTime.filterParameter = -1;
    set.defaults[PermittivityRow].invert = true;
    set.profileInversionStyle = 2;
    // Out-of-range values are clamped: 1000 iterations become 300 and focus threshold 5 becomes 1,
    // while a depth resolution of 0 is kept.
    const InversionSettings s = inversionSettingsFrom(set);
    EXPECT_EQ(s.style, InversionStyle::Focused);
    EXPECT_EQ(s.iterations, 300);
    EXPECT_EQ(s.depthSmoothing, 0.0);
    EXPECT_EQ(s.focusThreshold, 1.0);
    EXPECT_EQ(s.filterParameter, -1);
    EXPECT_EQ(s.invert, (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(s.profileStyle, ProfileStyle::PreviousStationModel);
    EXPECT_TRUE(s.robust);
    EXPECT_EQ(s.smoothingFactor, 0.01);
    set.inversionStyle = 9;
    // An unknown style number falls back to Standart.
    EXPECT_EQ(inversionSettingsFrom(set).style, InversionStyle::Standart);
}

TEST(InversionParameters, FreeValuesInOrderWithLimitsAndNeighbours) {
    StationData s = test::modelStation({{10.0, 20.0, 30.0, 40.0}, {1.0, 2.0, 3.0, 4.0}, {1.0, 2.0, 3.0}}, 4);
    s.fixed[0][2] = true;                // splits the resistivities into two runs
    s.bounds[0][0] = {5.0, 50.0};
    s.thickFixed[1] = true;
    s.paramPresent[1] = false;           // permittivity unused: not inverted
    const std::vector<InversionParameter> p = stationParameters(s, invertAll());
    struct Want {
        int kind, layer;
        double low, high;
        bool before, after;
    };
    const std::vector<Want> want = {
        {KindResistivity, 0, 5.0, 50.0, true, false}, {KindResistivity, 1, 1e-4, 1e8, false, true},
        {KindResistivity, 3, 1e-4, 1e8, true, true},  {KindThickness, 0, 0.01, 27.0, true, true},
        {KindThickness, 2, 0.01, 27.0, true, true},
    };
    // A flag is true where the neighbouring layer of the same kind is absent or fixed. Resistivity
    // 0 has no layer above, 1 and 3 border the fixed layer 2, and 3 is the last. Thicknesses 0 and
    // 2 border the fixed thickness 1.
    ASSERT_EQ(p.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(p[i].kind, want[i].kind) << i;
        EXPECT_EQ(p[i].layer, want[i].layer) << i;
        EXPECT_EQ(p[i].low, want[i].low) << i;
        EXPECT_EQ(p[i].high, want[i].high) << i;
        EXPECT_EQ(p[i].isolatedBefore, want[i].before) << i;
        EXPECT_EQ(p[i].isolatedAfter, want[i].after) << i;
        EXPECT_EQ(p[i].isThickness, want[i].kind == KindThickness) << i;
    }
    // p[4] is layer 2's thickness, whose value is 3.
    EXPECT_EQ(p[4].value, 3.0);
}

TEST(InversionData, TransformedObservationsOfThePresentWeightedValues) {
    StationData s = test::modelStation({{10.0}, {1.0}, {}}, 4);
    s.observed[1][0] = {-2.0, 0.0, 5.0, MissingValue};
    s.observed[2][0] = {45.0, std::nan(""), -30.0, 10.0};
    s.weights[2][0] = {0.5, 1.0, 1.0, 0.0};
    const std::array<bool, DataKindCount> fitted{false, true, true};

    // Re/im: the signed logarithm at 1 % of the value itself; zeros have none.
    std::vector<InversionDatum> d = stationData(s, 0, fitted);
    // Four of the eight values remain: the zero, the missing value, the NaN and the zero-weight
    // datum drop out.
    ASSERT_EQ(d.size(), 4u);
    // -2 with scale 0.02 (1 % of 2) gives -log10(1 + 2 / 0.02) = -log10(101).
    EXPECT_NEAR(d[0].obs, -std::log10(101.0), 1e-14);
    EXPECT_EQ(d[0].scale, 0.02);
    EXPECT_EQ(d[1].frequency, 2);
    EXPECT_EQ(d[2].kind, 2);
    EXPECT_EQ(d[2].weight, 0.5);
    EXPECT_EQ(d[2].robustWeight, 0.5);
    EXPECT_FALSE(d[2].halfTurnPeriodic);

    // Module/phase: ln of a positive module, phases in radians.
    d = stationData(s, 1, fitted);
    // Only module 5 remains, along with phases 45 and -30, the last phase being dropped for its
    // zero weight.
    ASSERT_EQ(d.size(), 3u);  // -2 and 0 are no modules
    EXPECT_NEAR(d[0].obs, std::log(5.0), 1e-14);
    EXPECT_NEAR(d[1].obs, std::numbers::pi / 4, 1e-14);
    EXPECT_TRUE(d[1].halfTurnPeriodic);

    // A kind that is not fitted or not present gives nothing.
    EXPECT_EQ(stationData(s, 1, {false, true, false}).size(), 1u);
    s.dataPresent[1] = false;
    EXPECT_EQ(stationData(s, 1, fitted).size(), 2u);
}

TEST(InversionData, PhaseResidualsAreTakenModuloAHalfTurn) {
    InversionDatum d;
    d.halfTurnPeriodic = true;
    const double deg = std::numbers::pi / 180.0;
    d.obs = 89.0 * deg;
    d.pred = -89.0 * deg;
    // The raw 178 degrees is taken modulo a half turn, giving -2. A 9-degree residual stays as it
    // is.
    EXPECT_NEAR(residual(d), -2.0 * deg, 1e-12);
    d.pred = 80.0 * deg;
    EXPECT_NEAR(residual(d), 9.0 * deg, 1e-12);
    d.halfTurnPeriodic = false;
    d.pred = -89.0 * deg;
    EXPECT_NEAR(residual(d), 178.0 * deg, 1e-12);
}

// The matrix holds the derivative of every transformed datum with respect to
// every transformed value: checked against differences of the predictions.
TEST(SensitivityMatrix, MatchesDifferencesOfTheTransformedData) {
    for (int style : {0, 1}) {
        ProfileData p = test::syntheticProfile({{{80.0, 12.0, 400.0}, {4.0, 9.0, 6.0}, {1.5, 3.0}}}, 0.0, style, 10);
        StationData s = p.stations[0];
        // Observations away from the model, so that the scales are the data's own.
        for (int k = 1; k <= 2; ++k)
            for (double& v : s.observed[k][0]) v *= 1.3;
        const ForwardModel& fm = ensureForwardModel(p);
        const std::vector<InversionParameter> params = stationParameters(s, invertAll());
        std::vector<InversionDatum> data = stationData(s, style, {false, true, true});
        const arofcomplex F = ComputeStation(fm, s, false);
        const Sensitivities sens = StationSensitivities(fm, s.params[0], s.params[1], s.thick, F);
        const SensitivityMatrix J = sensitivityMatrix(params, data, sens, s, style, fm.frequencyCount());
        ASSERT_EQ(J.rows, static_cast<int>(params.size()));
        ASSERT_EQ(J.cols, static_cast<int>(data.size()));

        for (std::size_t q = 0; q < params.size(); ++q) {
            // Steps are in transformed units. Permittivity is on a linear scale, so its step
            // scales with its value to stay relative.
            const double step = 1e-4 * (params[q].kind == KindPermittivity ? params[q].value : 1.0);
            arofdouble pred[2];
            for (int side = 0; side < 2; ++side) {
                std::vector<InversionParameter> moved = params;
                const double m = transformValue(moved[q].kind, moved[q].value) + (side ? step : -step);
                moved[q].value = inverseTransform(moved[q].kind, m);
                StationData t = s;
                writeParameters(moved, t);
                ComputeStation(fm, t, false);
                // updatePredictions reads the response that ComputeStation wrote into t, so the
                // order matters.
                updatePredictions(data, t, style);
                for (const InversionDatum& d : data) pred[side].push_back(d.pred);
            }
            double largest = 0.0;
            for (int r = 0; r < J.cols; ++r) largest = std::max(largest, std::fabs(J(static_cast<int>(q), r)));
            // The response is the small difference of large fields: its
            // transformed values carry noise of about 1e-11.
            const double noise = 2e-11 / step;
            for (int r = 0; r < J.cols; ++r) {
                const double fd = (pred[1][r] - pred[0][r]) / (2.0 * step);
                const double j = J(static_cast<int>(q), r);
                EXPECT_NEAR(j, fd, 2e-4 * std::fabs(j) + 1e-5 * largest + noise)
                    << "style " << style << " parameter " << q << " datum " << r;
            }
        }
    }
}

TEST(RegularisationMatrix, IdentitySmoothWithDepthWeightsAndFocusingFilter) {
    StationData s = test::modelStation({{10.0, 100.0, 100.0, 10.0}, {1.0, 1.0, 1.0, 1.0}, {2.0, 2.0, 4.0}}, 2);
    // depths 0, 2, 4, 8: z_last = 8
    InversionSettings set;
    set.invert = {true, false, true};
    const std::vector<InversionParameter> p = stationParameters(s, set);  // 4 resistivities, 3 thicknesses
    ASSERT_EQ(p.size(), 7u);

    // The default style has no smoothing, so R is the identity.
    SquareMatrix R = regularisationMatrix(p, s, set);
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j) EXPECT_EQ(R(i, j), i == j ? 1.0 : 0.0);

    set.style = InversionStyle::Smooth;
    set.depthSmoothing = 2.0;
    R = regularisationMatrix(p, s, set);
    // g = 1 + 2 * depthSmoothing * z / (z_last + z). For depth 2: 1 + 2 * 2 * 2 / (8 + 2) = 1.8.
    const double g[4] = {1.0, 1.0 + 2.0 * 2 * 2 / 10, 1.0 + 2.0 * 2 * 4 / 12, 1.0 + 2.0 * 2 * 8 / 16};
    EXPECT_DOUBLE_EQ(R(0, 0), g[0]);
    EXPECT_DOUBLE_EQ(R(0, 1), -g[0]);
    EXPECT_DOUBLE_EQ(R(1, 0), -g[1]);
    EXPECT_DOUBLE_EQ(R(1, 2), -g[1]);
    // A resistivity row has -g to each neighbour and the diagonal sums them: g for the first and
    // last rows, 2g between. Thickness rows get 0.5 on the diagonal.
    EXPECT_DOUBLE_EQ(R(1, 1), 2 * g[1]);
    EXPECT_DOUBLE_EQ(R(3, 3), g[3]);
    EXPECT_DOUBLE_EQ(R(3, 4), 0.0);  // thickness is no neighbour
    for (int t = 4; t < 7; ++t) EXPECT_EQ(R(t, t), 0.5);

    // Focused: a contrast of ln 10 between layers 0 and 1 weakens that link.
    set.style = InversionStyle::Focused;
    set.focusThreshold = 0.01;
    R = regularisationMatrix(p, s, set);
    const double ln10 = std::log(10.0);
    // f = max(t / (t + d^2), 0.001) with contrast d = ln 10 and t = 0.01: 0.01 / 5.31, about
    // 0.0019, above the floor.
    const double f01 = std::max(0.01 / (0.01 + ln10 * ln10), 0.001);
    EXPECT_DOUBLE_EQ(R(0, 1), -g[0] * f01);
    EXPECT_DOUBLE_EQ(R(1, 2), -g[1]);  // equal neighbours keep the full weight
    // The diagonal adds both links: the weakened one to layer 0 and the full one to layer 2.
    EXPECT_DOUBLE_EQ(R(1, 1), g[1] * f01 + g[1]);
    // Filtered by permittivity, which is equal everywhere: no weakening.
    set.filterParameter = 1;
    // Filter parameter 1 is permittivity, which is equal everywhere, so the contrast is 0 and f is
    // 1.
    EXPECT_DOUBLE_EQ(regularisationMatrix(p, s, set)(0, 1), -g[0]);
}

TEST(ReferenceModel, CurrentModelWithRobustCentresForSmoothStyles) {
    StationData s = test::modelStation({{10.0, 20.0, 1000.0}, {1.0, 1.0, 1.0}, {1.0, 1.0}}, 2);
    InversionSettings set;
    const std::vector<InversionParameter> p = stationParameters(s, set);
    const arofdouble m{1.0, 2.0, 3.0, 4.0, 5.0}, initial{9.0, 9.0, 9.0, 9.0, 9.0};
    // The default style uses the current model as its reference.
    EXPECT_EQ(referenceModel(p, m, initial, s, set), m);
    set.style = InversionStyle::Smooth;
    const arofdouble r = referenceModel(p, m, initial, s, set);
    // CentralValue of ln 10, ln 20, ln 1000 drops ln 1000, then ln 10: ln 20.
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(r[i], std::log(20.0));
    // Thicknesses keep their current values.
    EXPECT_EQ(r[3], 4.0);
    set.profileStyle = ProfileStyle::StartStationModel;
    // This profile style takes the initial model as the reference.
    EXPECT_EQ(referenceModel(p, m, initial, s, set), initial);
}

TEST(InversionMisfit, DataTermAndRegularisationTerm) {
    std::vector<InversionDatum> d(3);
    d[0].obs = 1.0, d[0].pred = 0.0, d[0].robustWeight = 2.0;
    d[1].obs = 1.0, d[1].pred = 1.0;
    d[2].obs = 0.0, d[2].pred = 3.0, d[2].robustWeight = 1.0;
    SquareMatrix R(2, 0.0);
    R(0, 0) = 1.0, R(1, 1) = 2.0;
    // Data term: (2 * 1)^2 + 0 + (1 * 3)^2 = 13, over 2 for these three data. With damping 0.5,
    // R(m - ref) = (1, 2) has squared length 5, and 0.5 * 5 / 2 / 100 is added.
    EXPECT_DOUBLE_EQ(inversionMisfit(d, R, {1.0, 1.0}, {0.0, 0.0}, 0.0), (4.0 + 9.0) / 2);
    EXPECT_DOUBLE_EQ(inversionMisfit(d, R, {1.0, 1.0}, {0.0, 0.0}, 0.5), (4.0 + 9.0) / 2 + 0.5 * 5.0 / 2 / 100);
    d.resize(1);
    EXPECT_DOUBLE_EQ(inversionMisfit(d, R, {0.0, 0.0}, {0.0, 0.0}, 0.5), 4.0);  // N = 1: no division
    d[0].pred = std::nan("");
    // A NaN prediction gives LargeMisfit instead of NaN.
    EXPECT_EQ(inversionMisfit(d, R, {0.0, 0.0}, {0.0, 0.0}, 0.5), LargeMisfit);
}

TEST(RobustReweight, LowersOutlyingWeightsPerRunAndNeverRaisesOne) {
    std::vector<InversionDatum> d;
    auto add = [&](int kind, double r, double w) {
        InversionDatum x;
        x.kind = kind;
        x.obs = r;
        x.weight = x.robustWeight = w;
        d.push_back(x);
    };
    for (double r : {0.01, 0.02, 0.01, 1.0}) add(1, r, 1.0);  // one outlier
    add(2, 0.0, 1.0);                                          // own run, zero residual
    add(2, 0.5, 0.2);
    robustReweight(d);
    // c = sum of |r| / sum of sqrt|r| over the kind-1 run: 1.04 / 1.341, about 0.775. The outlier
    // gets c / 1 < 1, while small residuals give c / r > 1 and keep 1.
    const double c = (0.01 + 0.02 + 0.01 + 1.0) / (std::sqrt(0.01) * 2 + std::sqrt(0.02) + 1.0);
    EXPECT_NEAR(d[3].robustWeight, c / 1.0, 1e-12);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d[i].robustWeight, 1.0) << i;  // c/r > 1: kept
    EXPECT_EQ(d[4].robustWeight, 1.0);
    EXPECT_LE(d[5].robustWeight, 0.2);
    // Only robustWeight changes. The original weight is left as it was.
    for (const InversionDatum& x : d) EXPECT_EQ(x.weight, x.kind == 2 && x.obs > 0 ? 0.2 : 1.0);
}

TEST(DampingSearch, LargestDampingFirstWithTheSkipRuleAndTheSplineMinimum) {
    // A misfit with its minimum at lambda = 10 on a log scale.
    std::vector<double> tried;
    auto bowl = [&](double lambda) {
        tried.push_back(lambda);
        const double x = std::log(lambda) - std::log(10.0);
        return std::exp(1.0 + 0.2 * x * x);
    };
    // The search starts at the upper end 1e5 and moves down.
    DampingSearchResult r = dampingSearch(1e-3, 1e5, 8, bowl);
    ASSERT_GE(tried.size(), 2u);
    EXPECT_NEAR(tried[0], 1e5, 1e-6);
    // Every try but the last descends. The last is the final step at the chosen lambda.
    EXPECT_TRUE(std::is_sorted(tried.begin(), tried.end() - 1, std::greater<>()));
    EXPECT_EQ(r.trials, static_cast<int>(tried.size()));
    EXPECT_EQ(r.lambda, tried.back());
    EXPECT_NEAR(std::log10(r.lambda), 1.0, 8.0 / 25 / 2 + 1e-9);  // within half a grid step
    EXPECT_NEAR(r.misfit, bowl(r.lambda), 1e-12);

    // Rising at once towards smaller damping: after two trials the rest is skipped.
    tried.clear();
    r = dampingSearch(1e-3, 1e5, 8, [&](double lambda) {
        tried.push_back(lambda);
        return 1.0 + 1.0 / lambda;
    });
    // With 1 + 1 / lambda, each smaller damping is worse, so the search stops after two samples.
    EXPECT_EQ(tried.size(), 3u);  // two samples and the final step
    EXPECT_NEAR(r.lambda, 1e5, 1e-6);

    // Stopped after the second sample.
    int samples = 0;
    // The callback returns false on its second poll, so two trials are made.
    r = dampingSearch(1.0, 100.0, 5, bowl, [&] { return ++samples < 2; });
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.trials, 2);
}

TEST(DampingSearch, NeverTakesADampingWorseThanTheBestSample) {
    // Low only at the fourth sample: the smoothed spline puts its minimum
    // between grid points, where the misfit is high.
    const double a = std::log(1e-3), b = std::log(1e5);
    // The fourth of eight samples evenly spaced in ln between 1e-3 and 1e5 (index 3 of 0 to 7).
    const double good = std::exp(a + (b - a) * 3 / 7);
    auto spike = [&](double lambda) { return std::fabs(std::log(lambda / good)) < 1e-9 ? 1.0 : 10.0; };
    const DampingSearchResult r = dampingSearch(1e-3, 1e5, 8, spike);
    // The spline's minimum is worse than the best sample, so that sample's lambda is taken
    // instead.
    EXPECT_TRUE(r.sampleTaken);
    EXPECT_NEAR(r.lambda, good, 1e-9 * good);
    EXPECT_EQ(r.misfit, 1.0);

    // A search whose spline minimum is fine keeps it.
    const DampingSearchResult smooth = dampingSearch(1e-3, 1e5, 8, [](double lambda) {
        const double x = std::log10(lambda) - 1.0;
        return 1.0 + x * x;
    });
    EXPECT_FALSE(smooth.sampleTaken);
}

}  // namespace
}  // namespace telvor
