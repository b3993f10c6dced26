/*
 * Checks three analyses of one station's model: the correlation matrix of its parameters, an error
 * grid over two of its parameters, and a search for equivalent models whose error stays within a
 * threshold. Profiles come from synthetic layered models: one where only a thin layer's
 * conductance is resolved, and one whose two resistivities are resolved separately. A final test
 * runs all three analyses and compares the station bit by bit afterwards, so each analysis must
 * restore every field it changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "core/inversion/correlation_matrix.hpp"
#include "core/inversion/equivalence.hpp"
#include "core/inversion/error_contour.hpp"
#include "core/inversion/invert_station.hpp"
#include "tests/core/inversion/synthetic_profile.hpp"

namespace telvor {
namespace {

// A thin conductive layer 1 m down whose conductance (0.5 S) is what the
// data see.
const test::LayeredModel ThinConductor{{100.0, 0.2, 100.0}, {5.0, 5.0, 5.0}, {1.0, 0.1}};
// A top layer over a conductive half-space: the two resistivities are
// resolved independently.
const test::LayeredModel TwoLayers{{100.0, 10.0}, {5.0, 5.0}, {1.0}};

// Returns the index of the column with this kind and layer, or -1 when there is none. The
// ASSERT_GE checks catch -1 before it is used as an index.
int column(const CorrelationMatrixResult& c, int kind, int layer) {
    for (std::size_t i = 0; i < c.columns.size(); ++i)
        if (c.columns[i].kind == kind && c.columns[i].layer == layer) return static_cast<int>(i);
    return -1;
}

TEST(CorrelationMatrix, ThinConductorTradesResistivityForThicknessAndResolvedValuesDoNot) {
    for (int style : {0, 1}) {
        ProfileData p = test::syntheticProfile({ThinConductor}, 0.0, style, 20);
        const CorrelationMatrixResult c = CorrelationMatrix(p, 0, InversionSettings{}, EditSettings{});
        const int rho = column(c, 0, 1), h = column(c, 2, 1);
        ASSERT_GE(rho, 0);
        ASSERT_GE(h, 0);
        // Raising both the conductor's resistivity and its thickness keeps the conductance the
        // data see, so the two must correlate above 0.95 in both styles.
        EXPECT_GT(c.r[rho][h], 0.95) << style;
        EXPECT_NEAR(c.r[rho][h], c.r[h][rho], 1e-6);

        ProfileData q = test::syntheticProfile({TwoLayers}, 0.0, style, 20);
        const CorrelationMatrixResult d = CorrelationMatrix(q, 0, InversionSettings{}, EditSettings{});
        // The two resistivities of TwoLayers are resolved separately, so their correlation stays
        // under 0.1 in size.
        EXPECT_LT(std::fabs(d.r[column(d, 0, 0)][column(d, 0, 1)]), 0.1) << style;
    }
}

TEST(CorrelationMatrix, FreeColumnsAreSymmetricWithinOneAndTheRestIsMissing) {
    ProfileData p = test::syntheticProfile({ThinConductor}, 0.0, 1, 20);
    StationData& s = p.stations[0];
    s.fixed[0][2] = true;  // the half-space resistivity
    InversionSettings set;
    set.invert = {true, true, true};  // permittivities too, but they are fixed
    s.fixed[1] = {true, false, true};
    const CorrelationMatrixResult c = CorrelationMatrix(p, 0, set, EditSettings{});
    // Resistivities, permittivities, thicknesses.
    ASSERT_EQ(c.columns.size(), 8u);
    // Free: resistivities 0 and 1, permittivity 1 and both thicknesses, 2 + 1 + 2 = 5 of the 3 + 3
    // + 2 columns.
    EXPECT_EQ(c.freeCount, 5);
    for (std::size_t i = 0; i < 8; ++i) {
        const CorrelationColumn& col = c.columns[i];
        // par holds the model value for every column, free or not.
        EXPECT_EQ(c.par[i], modelValue(s, col.kind, col.layer));
        const bool free = !(col.kind == 0 && col.layer == 2) && !(col.kind == 1 && col.layer != 1);
        EXPECT_EQ(col.free, free) << i;
        // A fixed column has missing limits, and any cell touching a fixed column is missing.
        EXPECT_EQ(isMissing(c.min[i]), !free) << i;
        for (std::size_t j = 0; j < 8; ++j) {
            const double r = c.r[i][j];
            if (!free || !c.columns[j].free) {
                EXPECT_TRUE(isMissing(r)) << i << " " << j;
                continue;
            }
            EXPECT_LE(std::fabs(r), 1.0);
            EXPECT_NEAR(r, c.r[j][i], 1e-6);
            if (i == j) {
                EXPECT_NEAR(r, 1.0, 1e-12);
            }
        }
        if (free) {
            // The limits of a free parameter must bracket its value.
            EXPECT_LT(c.min[i], c.par[i]);
            EXPECT_GT(c.max[i], c.par[i]);
        }
    }
    // The permittivity (linear scale) has symmetric estimates; resistivity
    // (logarithmic) estimates symmetric in ln.
    const int eps = column(c, 1, 1), rho = column(c, 0, 1);
    // Relative tolerance of 1e-9 of the value, since the permittivity's size sets the scale.
    EXPECT_NEAR(c.par[eps] - c.min[eps], c.max[eps] - c.par[eps], 1e-9 * c.par[eps]);
    EXPECT_NEAR(std::log(c.par[rho] / c.min[rho]), std::log(c.max[rho] / c.par[rho]), 1e-9);

    // Nothing free: every cell missing.
    for (auto& f : s.fixed) std::fill(f.begin(), f.end(), true);
    std::fill(s.thickFixed.begin(), s.thickFixed.end(), true);
    const CorrelationMatrixResult none = CorrelationMatrix(p, 0, set, EditSettings{});
    EXPECT_EQ(none.freeCount, 0);
    for (const arofdouble& row : none.r)
        for (double v : row) EXPECT_TRUE(isMissing(v));
}

TEST(ErrorContour, CentreIsTheModelWithErrorZeroAndTheAxesFollowTheScales) {
    ProfileData p = test::syntheticProfile({ThinConductor}, 0.0, 0, 20, 0.03);
    StationData& s = p.stations[0];
    s.params[0][1] = 0.3;  // away from the data: the grid does not use them
    // A grid of layer 1's resistivity against layer 1's thickness at station 0. The centre cell
    // [4][4] is the model itself.
    const ErrorContour g = ErrorContourGrid(p, 0, 0, 1, 2, 1, EditSettings{});
    ASSERT_TRUE(g.ok) << g.reason;
    ASSERT_EQ(g.error.size(), 9u);
    EXPECT_EQ(g.error[4][4], 0.0);
    for (int j = 0; j < 9; ++j)
        for (int k = 0; k < 9; ++k)
            if (j != 4 || k != 4) {
                EXPECT_GT(g.error[j][k], 0.0) << j << " " << k;
            }
    EXPECT_TRUE(g.first.logarithmic && g.second.logarithmic);
    EXPECT_EQ(g.first.samples[4], 0.3);
    // Each logarithmic axis spans a factor of 5 each way in 9 samples: 0.06 to 1.5 for rho, with
    // axis steps of ln 25 / 8. The thickness of 0.1 reaches 0.5 at sample 8.
    EXPECT_NEAR(g.first.samples[0], 0.3 / 5.0, 1e-15);
    EXPECT_NEAR(g.second.samples[8], 0.5, 1e-15);
    EXPECT_NEAR(g.first.axis[1] - g.first.axis[0], std::log(25.0) / 8.0, 1e-12);
    EXPECT_NEAR(g.first.axis[0], std::log(0.06), 1e-12);
    // Along the conductance valley (rho and h up together) the error stays
    // lower than across it.
    EXPECT_LT(g.error[6][6], g.error[6][2]);

    // Permittivity on its linear scale: +-9 around the value within 0 .. 90.
    s.params[1][0] = 5.0;
    const ErrorContour e = ErrorContourGrid(p, 0, 1, 0, 0, 0, EditSettings{});
    ASSERT_TRUE(e.ok);
    EXPECT_FALSE(e.first.logarithmic);
    // 5 - 9 = -4 is raised to the lower limit 0, while 5 + 9 = 14 is within 90. On a linear scale,
    // axis equals samples.
    EXPECT_EQ(e.first.samples.front(), 0.0);
    EXPECT_EQ(e.first.samples.back(), 14.0);
    EXPECT_EQ(e.first.axis, e.first.samples);

    struct Refused {
        int k1, l1, k2, l2;
    };
    // Refused pairs: the same parameter twice, thickness 2 (only thicknesses 0 and 1 exist),
    // resistivity 3 (only three layers), kind 3, and a negative layer.
    for (const Refused& r : {Refused{0, 1, 0, 1}, Refused{2, 2, 0, 0}, Refused{0, 3, 2, 0}, Refused{3, 0, 0, 0},
                             Refused{0, -1, 2, 0}}) {
        const ErrorContour bad = ErrorContourGrid(p, 0, r.k1, r.l1, r.k2, r.l2, EditSettings{});
        EXPECT_FALSE(bad.ok);
        EXPECT_FALSE(bad.reason.empty());
        EXPECT_TRUE(bad.error.empty());
    }
}

TEST(EquivalentModels, StepsOutwardWhileTheErrorStaysWithinTheThreshold) {
    ProfileData p = test::syntheticProfile({ThinConductor}, 0.0, 1, 20, 0.01);
    InversionSettings set;
    set.iterations = 30;
    // Inverting first makes s.misfit the model's own error, the level that the search and
    // modelError are checked against.
    InvertStation(p, 0, set);
    const StationData& s = p.stations[0];
    const double own = s.misfit;

    // Below the model's own error: nothing.
    EXPECT_TRUE(EquivalentModels(p, 0, 0, 0.5 * own, set).models.empty());

    // One unit above the model's own error leaves room for several steps.
    const double threshold = own + 1.0;
    const EquivalenceResult r = EquivalentModels(p, 0, 0, threshold, set);
    EXPECT_EQ(r.modelError, own);
    ASSERT_FALSE(r.models.empty());
    bool conductorUp = false;
    for (std::size_t i = 0; i < r.models.size(); ++i) {
        const EquivalentModel& m = r.models[i];
        EXPECT_LE(m.error, threshold);
        ASSERT_EQ(m.values.size(), 3u);
        ASSERT_EQ(m.thick.size(), 2u);
        const double start = modelValue(s, m.steppedKind, m.steppedLayer);
        const double held = m.steppedKind == KindThickness ? m.thick[m.steppedLayer] : m.values[m.steppedLayer];
        // A model moves one parameter by a factor of 1.1 per step from its start value: step -2
        // gives start / 1.21.
        EXPECT_NEAR(held, start * std::pow(1.1, m.step), 1e-9 * start) << i;
        // Steps of one direction come in order 1, 2, ... without gaps.
        const bool first = i == 0 || r.models[i - 1].steppedKind != m.steppedKind ||
                           r.models[i - 1].steppedLayer != m.steppedLayer ||
                           (r.models[i - 1].step > 0) != (m.step > 0);
        // Steps in one direction run 1, 2, 3 with no gaps, and the check below bounds them at 5.
        EXPECT_EQ(std::abs(m.step), first ? 1 : std::abs(r.models[i - 1].step) + 1) << i;
        EXPECT_LE(std::abs(m.step), 5);
        // The conductor's resistivity up two steps (times 1.21) must come with a thicker layer to
        // keep the conductance.
        if (m.steppedKind == 0 && m.steppedLayer == 1 && m.step == 2) {
            conductorUp = true;
            // The thickness follows the conductor's resistivity.
            EXPECT_GT(m.thick[1], s.thick[1]);
        }
    }
    EXPECT_TRUE(conductorUp);

    // A stop request ends the search with what it found so far.
    int polls = 0;
    // The callback returns true for its first 39 polls and false on the 40th. After that, the
    // result must be marked stopped and hold fewer models than the full run.
    const EquivalenceResult stopped = EquivalentModels(p, 0, 0, threshold, set, [&] { return ++polls < 40; });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_LT(stopped.models.size(), r.models.size());
}

// Every double of the station, compared by its bits (NaN included).
bool sameBits(const arofdouble& a, const arofdouble& b) {
    // Comparing bytes lets NaN and missing markers match themselves, which == would not do for
    // NaN. Empty vectors match without reading data().
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}
bool sameBits(const ararofdouble& a, const ararofdouble& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!sameBits(a[i], b[i])) return false;
    return true;
}
// Covers model values and previous values, fixed flags, thicknesses and depths, observed and
// calculated data with weights, and the misfit, also compared by bytes.
void expectUnchanged(const StationData& a, const StationData& b, const char* what) {
    for (int k = 0; k < ParamKindCount; ++k) {
        EXPECT_TRUE(sameBits(a.params[k], b.params[k])) << what;
        EXPECT_TRUE(sameBits(a.lastParams[k], b.lastParams[k])) << what;
        EXPECT_EQ(a.fixed[k], b.fixed[k]) << what;
    }
    EXPECT_TRUE(sameBits(a.thick, b.thick)) << what;
    EXPECT_TRUE(sameBits(a.depth, b.depth)) << what;
    EXPECT_TRUE(sameBits(a.lastThick, b.lastThick)) << what;
    EXPECT_EQ(a.thickFixed, b.thickFixed) << what;
    for (int k = 0; k < DataKindCount; ++k) {
        EXPECT_TRUE(sameBits(a.observed[k], b.observed[k])) << what;
        EXPECT_TRUE(sameBits(a.calculated[k], b.calculated[k])) << what;
        EXPECT_TRUE(sameBits(a.weights[k], b.weights[k])) << what;
    }
    EXPECT_EQ(std::memcmp(&a.misfit, &b.misfit, sizeof(double)), 0) << what;
}

TEST(Analyses, LeaveTheStationExactlyAsTheyFoundIt) {
    ProfileData p = test::syntheticProfile({ThinConductor}, 0.0, 0, 20, 0.02);
    StationData& s = p.stations[0];
    s.params[0][0] = 80.0;  // a stale response: the model is not the one computed
    s.misfit = 12.5;
    // A missing observation checks that no analysis fills in or clears the missing marker.
    s.observed[1][0][3] = MissingValue;
    InversionSettings set;
    set.iterations = 5;
    // Every run is compared with this one copy, so a change left by one analysis also fails the
    // checks after it.
    const StationData before = s;
    const std::vector<std::pair<const char*, std::function<void()>>> analyses = {
        {"correlation", [&] { CorrelationMatrix(p, 0, set, EditSettings{}); }},
        {"contour", [&] { ErrorContourGrid(p, 0, 0, 1, 2, 0, EditSettings{}); }},
        {"equivalence", [&] { EquivalentModels(p, 0, 0, 50.0, set); }},
    };
    for (const auto& [name, run] : analyses) {
        run();
        expectUnchanged(s, before, name);
    }
}

}  // namespace
}  // namespace telvor
