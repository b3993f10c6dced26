/*
 * Tests single-station inversion by building synthetic data over a known earth, deriving a start
 * model from that data and calling InvertStation, then checking the misfit, the model, the
 * counters in InversionResult and the callbacks. Every helper-built station is forward-computed
 * before the run, so the misfit stored in the station is the start model's error. Other tests
 * spoil the data, pin values with bounds, stop early through the progress callback or switch
 * styles, and assert that the model stays finite and that the result reports what was kept.
 */
#include "core/inversion/invert_station.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "core/inversion/start_model.hpp"
#include "tests/core/inversion/synthetic_profile.hpp"

namespace telvor {
namespace {

// The shared truth: the recovery and bounds tests read the first list as rho (100, 10, 300) and
// the last as the two thicknesses (2 and 4) above the half-space.
const test::LayeredModel ThreeLayers{{100.0, 10.0, 300.0}, {5.0, 5.0, 5.0}, {2.0, 4.0}};

// One station over `truth` (observations with relative noise), given its
// start model from its own curve with at most three layers.
ProfileData stationOver(const test::LayeredModel& truth, int style, double height = 0.0, double noise = 0.0) {
    ProfileData p = test::syntheticProfile({truth}, height, style, 20, noise);
    StartModelSettings st;
    st.layers = 3;
    st.initialValue[KindPermittivity] = 5.0;
    // The start model comes from the station's own curve, so its distance from the truth sets the
    // misfit before inversion; the recovery test expects that above 10.
    BuildStartModel(p.stations[0], st);
    // Forward-compute the start so calculated and misfit are current; tests read misfit as the
    // model error before the run.
    ComputeStation(p, 0, true);
    return p;
}

// Checks every parameter list, thickness and depth; used after runs on noisy or spoiled input
// where a NaN could otherwise reach the model unseen.
void expectFiniteModel(const StationData& s) {
    for (const arofdouble& list : s.params)
        for (double v : list) EXPECT_TRUE(std::isfinite(v));
    for (double v : s.thick) EXPECT_TRUE(std::isfinite(v));
    for (double v : s.depth) EXPECT_TRUE(std::isfinite(v));
}

struct RecoveryCase {
    const char* name;
    int style;
    double height;
};
// Gtest prints a failing case by this name, while the generated test names use the index instead.
void PrintTo(const RecoveryCase& c, std::ostream* os) { *os << c.name; }

class NoiseFreeRecovery : public ::testing::TestWithParam<RecoveryCase> {};

TEST_P(NoiseFreeRecovery, RecoversTheModelFromItsStartModel) {
    const RecoveryCase& c = GetParam();
    ProfileData p = stationOver(ThreeLayers, c.style, c.height);
    // Read before the run, because InvertStation overwrites misfit in place.
    const double before = p.stations[0].misfit;
    const InversionResult r = InvertStation(p, 0, InversionSettings{});
    const StationData& s = p.stations[0];
    ASSERT_TRUE(r.inverted);
    EXPECT_GT(before, 10.0);
    EXPECT_LT(s.misfit, 0.5);
    // The result must report exactly the misfit written into the station.
    EXPECT_EQ(r.modelErrorAfter, s.misfit);
    ASSERT_EQ(s.layerCount(), 3);
    // Each resistivity must land within 5 % of the truth, e.g. layer 1 within 9.5..10.5.
    for (int l = 0; l < 3; ++l) EXPECT_NEAR(s.params[0][l], ThreeLayers.rho[l], 0.05 * ThreeLayers.rho[l]) << l;
    for (int l = 0; l < 2; ++l) EXPECT_NEAR(s.thick[l], ThreeLayers.thick[l], 0.05 * ThreeLayers.thick[l]) << l;
    // Depths must still agree with the thicknesses after the run: the half-space top lies both
    // thicknesses below depth[0].
    EXPECT_NEAR(s.depth[2], s.depth[0] + s.thick[0] + s.thick[1], 1e-12);
    // A few forward evaluations per iteration, one sensitivity run each.
    EXPECT_EQ(r.sensitivityEvaluations, r.iterations);
    // Bound on forward runs: 2 + 9 for the first iteration and 6 for each later one, so 5
    // iterations allow 2 + 9 + 24 = 35.
    EXPECT_LE(r.forwardEvaluations, 2 + 9 + 6 * (r.iterations - 1));
}

INSTANTIATE_TEST_SUITE_P(Styles, NoiseFreeRecovery,
                         ::testing::Values(RecoveryCase{"re/im on the ground", 0, 0.0},
                                           RecoveryCase{"module/phase on the ground", 1, 0.0},
                                           RecoveryCase{"module/phase lifted", 1, 1.0}),
                         [](const ::testing::TestParamInfo<RecoveryCase>& param) {
                             // Test names must be identifiers, and the readable names hold spaces
                             // and slashes, so only the index is used.
                             return "case" + std::to_string(param.index);
                         });

TEST(InvertStation, WithTwoPercentNoiseTheModelErrorEndsNearTheNoiseLevel) {
    // A perfect model leaves about 0.8 of the noise level (the mean |N(0,1)|).
    for (int style : {0, 1}) {
        ProfileData p = stationOver(ThreeLayers, style, 0.0, 0.02);
        const InversionResult r = InvertStation(p, 0, InversionSettings{});
        const StationData& s = p.stations[0];
        // With 2 % noise, a perfect model would score about 0.8 × 2 = 1.6, so the range 0.8..3.0
        // brackets it.
        EXPECT_GT(s.misfit, 0.8) << style;
        EXPECT_LT(s.misfit, 3.0) << style;
        EXPECT_LT(r.finalMisfit, r.initialMisfit);
        expectFiniteModel(s);
    }
}

TEST(InvertStation, FinalModelIsTheBestMetAndIterationsAreCounted) {
    ProfileData p = stationOver(ThreeLayers, 1, 0.0, 0.02);
    StationData& s = p.stations[0];
    InversionSettings set;
    set.iterations = 7;
    std::vector<std::array<arofdouble, 2>> models;  // the model at the end of every iteration
    std::vector<int> reportedIterations;
    int tableRefreshes = 0;
    InversionCallbacks cb;
    // Always returns true, so the run is never stopped; only the reported iteration numbers are
    // kept.
    cb.progress = [&](const InversionProgress& pr) {
        reportedIterations.push_back(pr.iteration);
        return true;
    };
    cb.notify = [&](InversionEvent e) {
        // Snapshot of the live station on each ModelChanged, since InvertStation edits it in
        // place.
        if (e == InversionEvent::ModelChanged) models.push_back({s.params[0], s.thick});
        if (e == InversionEvent::TableRefresh) ++tableRefreshes;
    };
    const std::array<arofdouble, 2> start{s.params[0], s.thick};
    const InversionResult r = InvertStation(p, 0, set, cb);
    ASSERT_EQ(r.iterations, 7);
    ASSERT_EQ(r.misfits.size(), 7u);
    EXPECT_EQ(models.size(), 8u);  // every iteration and the finish
    // TableRefresh is expected as often as ModelChanged: once for each of the 7 iterations plus
    // once for the finish.
    EXPECT_EQ(tableRefreshes, 8);
    EXPECT_EQ(reportedIterations.back(), 7);
    EXPECT_TRUE(std::is_sorted(reportedIterations.begin(), reportedIterations.end()));

    std::size_t best = 0;  // 0: the start model, i: iteration i
    double bestMisfit = r.initialMisfit;
    // misfits[i] is the misfit after iteration i + 1; the strict < keeps the earlier model on
    // ties, and best stays 0 when no iteration beats initialMisfit.
    for (std::size_t i = 0; i < r.misfits.size(); ++i)
        if (r.misfits[i] < bestMisfit) {
            bestMisfit = r.misfits[i];
            best = i + 1;
        }
    EXPECT_EQ(r.finalMisfit, bestMisfit);
    // Snapshots are stored per iteration from 0, so iteration i is models[i - 1].
    const std::array<arofdouble, 2>& expected = best == 0 ? start : models[best - 1];
    EXPECT_EQ(s.params[0], expected[0]);
    EXPECT_EQ(s.thick, expected[1]);
    // The last ModelChanged carries the model finally kept, so the finish announces the restored
    // best model.
    EXPECT_EQ(models.back()[0], s.params[0]);

    // Exactly three when asked for three.
    ProfileData q = stationOver(ThreeLayers, 0);
    set.iterations = 3;
    // Noise-free data fit quickly, yet the run must still report exactly the 3 iterations asked
    // for.
    EXPECT_EQ(InvertStation(q, 0, set).iterations, 3);
}

TEST(InvertStation, StationWithoutFreeValuesOrDataReturnsAtOnceUnchanged) {
    ProfileData p = stationOver(ThreeLayers, 0);
    StationData& s = p.stations[0];
    // Fixing every parameter and every thickness leaves nothing free to invert.
    for (auto& f : s.fixed) std::fill(f.begin(), f.end(), true);
    std::fill(s.thickFixed.begin(), s.thickFixed.end(), true);
    // Full copy used to compare params, thick and calculated after the call.
    const StationData before = s;
    int calls = 0;
    InversionCallbacks cb;
    // Both callbacks share one counter; the run must call neither.
    cb.progress = [&](const InversionProgress&) { return ++calls, true; };
    cb.notify = [&](InversionEvent) { ++calls; };
    InversionResult r = InvertStation(p, 0, InversionSettings{}, cb);
    EXPECT_FALSE(r.inverted);
    EXPECT_EQ(r.forwardEvaluations, 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(s.params, before.params);
    EXPECT_EQ(s.thick, before.thick);
    EXPECT_EQ(s.calculated, before.calculated);

    // Invert flags off have the same effect.
    ProfileData q = stationOver(ThreeLayers, 0);
    InversionSettings off;
    // With every invert flag false nothing is free either, even though no value is fixed.
    off.invert = {false, false, false};
    EXPECT_FALSE(InvertStation(q, 0, off).inverted);

    // No fitted kind present.
    ProfileData d = stationOver(ThreeLayers, 0);
    // Only index 0 is marked present; kinds 1 and 2, the ones the spoiled-data cases fill, are
    // absent, so nothing is left to fit.
    d.stations[0].dataPresent = {true, false, false};
    EXPECT_FALSE(InvertStation(d, 0, InversionSettings{}).inverted);
}

TEST(InvertStation, BadDataNeverCrashAndNeverPutNaNIntoTheModel) {
    struct BadCase {
        const char* name;
        // Each case damages a freshly built station in one way before a short run.
        std::function<void(StationData&)> spoil;
    };
    const std::vector<BadCase> cases = {
        {"all missing", [](StationData& s) {
             // Writes MissingValue into each kind's first row, unlike the next case, which writes
             // raw NaN.
             for (int k = 0; k < DataKindCount; ++k) std::fill(s.observed[k][0].begin(), s.observed[k][0].end(), MissingValue);
         }},
        {"all NaN", [](StationData& s) {
             for (int k = 1; k <= 2; ++k) std::fill(s.observed[k][0].begin(), s.observed[k][0].end(), std::nan(""));
         }},
        {"all zero", [](StationData& s) {
             for (int k = 1; k <= 2; ++k) std::fill(s.observed[k][0].begin(), s.observed[k][0].end(), 0.0);
         }},
        {"some NaN, infinite and zero", [](StationData& s) {
             // Single bad entries among good ones, including a NaN weight, so individual points
             // must be handled without spoiling the rest.
             s.observed[1][0][0] = std::nan("");
             s.observed[2][0][3] = HUGE_VAL;
             s.observed[1][0][5] = 0.0;
             s.weights[2][0][7] = std::nan("");
         }},
        {"model with NaN and zero thickness", [](StationData& s) {
             // Damages the start model rather than the data: a NaN resistivity and a zero
             // thickness.
             s.params[0][1] = std::nan("");
             s.thick[0] = 0.0;
         }},
        {"rows shorter than the frequencies", [](StationData& s) {
             // Rows and the stored response shorter than the rest, so indexing by frequency has to
             // respect each row's own length.
             s.observed[2][0].resize(3);
             s.weights[1][0].clear();
             s.calculated[2].clear();
         }},
    };
    for (int style : {0, 1})
        for (const BadCase& c : cases) {
            ProfileData p = stationOver(ThreeLayers, style);
            c.spoil(p.stations[0]);
            InversionSettings set;
            set.iterations = 4;
            InversionResult r;
            // ASSERT_NO_FATAL_FAILURE only catches gtest fatal failures; a real crash would still
            // end the test process.
            ASSERT_NO_FATAL_FAILURE(r = InvertStation(p, 0, set)) << c.name;
            expectFiniteModel(p.stations[0]);
            EXPECT_TRUE(std::isfinite(r.finalMisfit)) << c.name;
        }
}

TEST(InvertStation, ValuesStayWithinTheirBoundsOrTheAbsoluteLimits) {
    ProfileData p = stationOver(ThreeLayers, 0);
    StationData& s = p.stations[0];
    s.bounds[0][1] = {20.0, 50.0};  // the truth (10) lies below
    s.thickBounds[1] = {0.0, 0.0};  // none: the absolute limits apply
    InversionSettings set;
    set.absoluteLimits[KindThickness] = {0.01, 3.0};  // the truth (4) lies above
    InvertStation(p, 0, set);
    // The value must stay inside its own bounds even though the data pull it toward 10.
    EXPECT_GE(s.params[0][1], 20.0);
    EXPECT_LE(s.params[0][1], 50.0);
    // Zero-width own bounds mean the absolute thickness limits 0.01..3 apply instead.
    EXPECT_LE(s.thick[1], 3.0);
    EXPECT_GE(s.thick[1], 0.01);
}

TEST(InvertStation, StopFromTheProgressCallbackFinishesWithTheBestModel) {
    ProfileData p = stationOver(ThreeLayers, 0);
    int samples = 0;
    InversionCallbacks cb;
    // Returns false on the 12th call, which asks the run to stop.
    cb.progress = [&](const InversionProgress&) { return ++samples < 12; };
    const InversionResult r = InvertStation(p, 0, InversionSettings{}, cb);
    EXPECT_TRUE(r.stopped);
    // A count of exactly 12 shows that no progress call follows the stop.
    EXPECT_EQ(samples, 12);
    EXPECT_LE(r.finalMisfit, r.initialMisfit);
    // After a stop, lastParams still matches the kept params.
    EXPECT_EQ(p.stations[0].lastParams, p.stations[0].params);
    EXPECT_TRUE(std::isfinite(p.stations[0].misfit));
}

TEST(InvertStation, SmoothAndFocusedEndNearTheNoiseLevelToo) {
    // They once stalled near 20-40 % where "Standart" reached 2 %: each trial
    // of an iteration took the R of the trial before, and steps that raised
    // the misfit were taken.
    for (InversionStyle style : {InversionStyle::Smooth, InversionStyle::Focused})
        for (int component : {0, 1}) {
            ProfileData p = stationOver(ThreeLayers, component, 0.0, 0.02);
            InversionSettings set;
            set.style = style;
            const InversionResult r = InvertStation(p, 0, set);
            // The smooth model of this sharp earth stays a little above 2 %.
            EXPECT_LT(p.stations[0].misfit, 4.0) << static_cast<int>(style) << " " << component;
            // The run's model must replace the start rather than keep it.
            EXPECT_FALSE(r.keptStart());
        }
}

TEST(InvertStation, KeepsTheStartWhenTheBestFitHasALargerModelError) {
    // Component 1 from another earth and nearly unweighted in the model
    // error: fitting it alone spoils component 2, which the start fits.
    const test::LayeredModel other{{10.0, 100.0, 30.0}, {5.0, 5.0, 5.0}, {1.0, 3.0}};
    ProfileData p = test::syntheticProfile({ThreeLayers}, 0.0, 0, 20);
    const ProfileData q = test::syntheticProfile({other}, 0.0, 0, 20);
    StationData& s = p.stations[0];
    // Only component 1's observations come from the other earth; no start model is built here, so
    // the station keeps the model syntheticProfile gave it.
    s.observed[1] = q.stations[0].observed[1];
    // Weights of rows 0 and 1 lowered to 0.01 so these data count little in the model error.
    for (int k : {0, 1}) s.weights[k][0].assign(s.weights[k][0].size(), 0.01);
    // Recompute the misfit with the new observations and weights before taking the start copy.
    ComputeStation(p, 0, true);
    const StationData start = s;

    // The last argument selects only index 1 for fitting; the expected result is that the start is
    // kept because the fitted model has the larger model error.
    const InversionResult r = InvertStation(p, 0, InversionSettings{}, {}, {false, true, false});
    ASSERT_TRUE(r.inverted);
    EXPECT_EQ(r.startKept, StartKept::WorseModelError);
    // finalMisfit equals initialMisfit exactly, so the start is restored rather than refit.
    EXPECT_EQ(r.finalMisfit, r.initialMisfit);
    EXPECT_EQ(s.params, start.params);
    EXPECT_EQ(s.thick, start.thick);
    EXPECT_EQ(s.depth, start.depth);
    EXPECT_EQ(s.misfit, start.misfit);
    EXPECT_EQ(r.modelErrorAfter, r.modelErrorBefore);
    EXPECT_EQ(s.lastParams, s.params);
}

TEST(InvertStation, SaysSoWhenNothingFitsBetterThanTheStart) {
    // Every free value held by limits at its start value.
    ProfileData p = stationOver(ThreeLayers, 0, 0.0, 0.02);
    StationData& s = p.stations[0];
    // Each bound collapses to its start value, so no free value can move.
    for (std::size_t l = 0; l < s.params[0].size(); ++l) s.bounds[0][l] = {s.params[0][l], s.params[0][l]};
    for (std::size_t l = 0; l < s.thick.size(); ++l) s.thickBounds[l] = {s.thick[l], s.thick[l]};
    const StationData start = s;
    const InversionResult r = InvertStation(p, 0, InversionSettings{});
    ASSERT_TRUE(r.inverted);
    // NothingBetter differs from WorseModelError above: here no trial beats the start at all.
    EXPECT_EQ(r.startKept, StartKept::NothingBetter);
    EXPECT_EQ(s.params, start.params);
    EXPECT_EQ(s.thick, start.thick);
    EXPECT_EQ(r.modelErrorAfter, r.modelErrorBefore);

    // A station the run improves says nothing of the kind.
    ProfileData free = stationOver(ThreeLayers, 0, 0.0, 0.02);
    EXPECT_EQ(InvertStation(free, 0, InversionSettings{}).startKept, StartKept::No);
}

TEST(InvertStation, SmoothAndFocusedStylesReduceTheMisfit) {
    for (InversionStyle style : {InversionStyle::Smooth, InversionStyle::Focused}) {
        ProfileData p = stationOver(ThreeLayers, 0, 0.0, 0.02);
        InversionSettings set;
        set.style = style;
        set.iterations = 10;
        const InversionResult r = InvertStation(p, 0, set);
        EXPECT_LT(r.finalMisfit, r.initialMisfit);
        // The final misfit must fall below the model error recorded before the run.
        EXPECT_LT(p.stations[0].misfit, r.modelErrorBefore);
        expectFiniteModel(p.stations[0]);
    }
}

}  // namespace
}  // namespace telvor
