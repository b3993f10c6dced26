/*
 * Tests lateral window inversion, first through its helpers (choosing neighbours, weighting them,
 * copying top-layer values into the parameter list, adding shift parameters, computing
 * sensitivities), then through whole runs. In a lateral run the neighbours' data also constrain
 * the current station's deeper values, their top layers and shifts become extra parameters, and
 * only the current station's stored model changes. laterallyConstantBelow, roughness and meanError
 * support the profile-scale check that deep values vary less along the profile than with
 * independent inversions, with no clearly worse mean fit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "core/inversion/invert_station.hpp"
#include "core/inversion/lateral_window.hpp"
#include "core/session/profile_inversion.hpp"
#include "tests/core/inversion/synthetic_profile.hpp"

namespace telvor {
namespace {

// Stations over a top layer that changes along the profile and a deeper
// part that does not, with 3 % noise; every station starts from the same
// three-layer model.
ProfileData laterallyConstantBelow(int stations, double noise = 0.03) {
    std::vector<test::LayeredModel> truth;
    for (int i = 0; i < stations; ++i)
        truth.push_back({{80.0 * (1.0 + 0.5 * std::sin(1.3 * i)), 15.0, 250.0},
                         {5.0, 5.0, 5.0},
                         {1.5 + 0.5 * std::cos(0.9 * i), 4.0}});
    ProfileData p = test::syntheticProfile(truth, 0.0, 0, 20, noise, 7);
    for (std::size_t i = 0; i < p.stations.size(); ++i) {
        StationData& s = p.stations[i];
        // Replace each synthetic model with the same flat start: 60 in all layers, thicknesses 1
        // and 3.
        s.params[0] = {60.0, 60.0, 60.0};
        s.thick = {1.0, 3.0};
        // Depths must follow the new thicknesses before the forward computation.
        DepthsFromThicknesses(s);
        // Fixing every value of the second list leaves only resistivities and thicknesses free.
        s.fixed[1] = {true, true, true};
        ComputeStation(p, static_cast<int>(i), true);
    }
    return p;
}

// RMS of the change of ln(value) from station to station.
double roughness(const ProfileData& p, int kind, int layer) {
    double sum = 0.0;
    for (std::size_t i = 1; i < p.stations.size(); ++i) {
        const double d = std::log(modelValue(p.stations[i], kind, layer)) -
                         std::log(modelValue(p.stations[i - 1], kind, layer));
        sum += d * d;
    }
    // Divides by the number of station pairs, so it needs at least two stations; values must be
    // positive for the logarithm to be finite.
    return std::sqrt(sum / static_cast<double>(p.stations.size() - 1));
}

double meanError(const ProfileData& p) {
    double sum = 0.0;
    for (const StationData& s : p.stations) sum += s.misfit;
    return sum / static_cast<double>(p.stations.size());
}

TEST(LateralWindow, NeighboursInAscendingOrderThenTheStation) {
    struct Case {
        int current, count;
        bool enable;
        int size;
        std::vector<int> window;
    };
    const std::vector<Case> cases = {
        {0, 10, true, 2, {1, 2, 0}},  {5, 10, true, 1, {4, 6, 5}},    {9, 10, true, 2, {7, 8, 9}},
        {4, 10, false, 5, {4}},       {4, 10, true, 0, {4}},          {0, 1, true, 3, {0}},
        {2, 4, true, 20, {0, 1, 3, 2}},
    };
    for (const Case& c : cases) {
        Inversion15dOptions o;
        o.enable = c.enable;
        o.windowSize = c.size;
        EXPECT_EQ(lateralWindow(c.current, c.count, o), c.window) << c.current << " of " << c.count;
    }
    // Power 0 weights every station like the current one.
    EXPECT_EQ(lateralFactor(7, 4, 0.0), 1.0);
    // These results agree with (distance + 1) raised to the power: distance 2 gives 3 at power 1
    // and 9 at power 2, and distance 0 gives 1.
    EXPECT_EQ(lateralFactor(4, 4, 2.5), 1.0);
    EXPECT_EQ(lateralFactor(2, 4, 1.0), 3.0);
    EXPECT_EQ(lateralFactor(6, 4, 2.0), 9.0);
}

TEST(LateralWindow, OptionsComeFromTheRunTimeSettingsWithinTheirRanges) {
    Settings st;
    // Out-of-range values are brought within range: window 50 becomes 20 and 9 layers become 5;
    // the other fields pass through unchanged.
    st.runTime.inversion15d = {true, 50, 9, false, 2.5, true};
    const Inversion15dOptions o = inversionSettingsFrom(st).lateral;
    EXPECT_TRUE(o.enable);
    EXPECT_EQ(o.windowSize, 20);
    EXPECT_EQ(o.layersNumber, 5);
    EXPECT_FALSE(o.invertThicknesses);
    EXPECT_EQ(o.weighPower, 2.5);
    EXPECT_TRUE(o.shiftReduce);
}

TEST(LateralWindow, NeighboursCopyTheTopLayersAndEachRowGetsOneShift) {
    StationData s = test::modelStation({{10.0, 20.0, 30.0}, {5.0, 5.0, 5.0}, {1.0, 2.0}}, 6);
    InversionSettings set;  // resistivities and thicknesses
    Inversion15dOptions o;
    o.enable = true;
    o.layersNumber = 2;
    for (bool thicknesses : {true, false}) {
        o.invertThicknesses = thicknesses;
        std::vector<InversionParameter> params = stationParameters(s, set, 5);
        const std::size_t own = params.size();  // 3 resistivities, 2 thicknesses
        // Window {4, 6, 5} with current station 5: neighbours 4 and 6 each get copies of station
        // 5's top two layers (layersNumber 2).
        addLateralCopies(params, {4, 6, 5}, 5, o);
        // Per neighbour: 2 resistivities, plus 2 thicknesses when thicknesses are inverted, giving
        // 4, otherwise 2.
        const std::size_t perNeighbour = thicknesses ? 4 : 2;
        ASSERT_EQ(params.size(), own + 2 * perNeighbour);
        for (std::size_t i = own; i < params.size(); ++i) {
            const InversionParameter& c = params[i];
            EXPECT_EQ(c.station, i < own + perNeighbour ? 4 : 6);
            EXPECT_LT(c.layer, 2);
            EXPECT_TRUE(c.isolatedBefore && c.isolatedAfter);
            // Each copy starts from the current station's value for its kind and layer.
            EXPECT_EQ(c.value, modelValue(s, c.kind, c.layer));
            EXPECT_TRUE(thicknesses || c.kind != KindThickness);
            // A neighbour's data see its copies and the current station's
            // deeper values, never the current station's top-layer values.
            EXPECT_TRUE(dependsOnModelValue(c, c.station, 5, o));
            EXPECT_FALSE(dependsOnModelValue(c, 5, 5, o));
        }
        // The station's own parameters reach neighbour 4's data only for layers 2 and deeper,
        // below the copied top two.
        for (std::size_t i = 0; i < own; ++i)
            EXPECT_EQ(dependsOnModelValue(params[i], 4, 5, o), params[i].layer >= 2) << i;
    }

    // Shifts: station 4 lacks its first component-1 frequency, station 6 has
    // no component 1 at all.
    std::vector<InversionDatum> data;
    auto add = [&](int station, int kind, int frequency) {
        InversionDatum d;
        d.station = station;
        d.kind = kind;
        d.frequency = frequency;
        data.push_back(d);
    };
    for (int f = 1; f < 4; ++f) add(4, 1, f);
    for (int f = 0; f < 4; ++f) add(4, 2, f);
    for (int f = 0; f < 4; ++f) add(6, 2, f);
    for (int f = 0; f < 4; ++f) add(5, 1, f);
    std::vector<InversionParameter> params(3);
    // Only window stations with component-1 data get a shift, 4 and 5 in window order, appended
    // after the 3 existing parameters as indices 3 and 4; station 6 gets none.
    addShiftParameters(params, data, {4, 6, 5});
    ASSERT_EQ(params.size(), 5u);
    EXPECT_EQ(params[3].station, 4);
    EXPECT_EQ(params[4].station, 5);
    for (int i : {3, 4}) {
        EXPECT_EQ(params[i].kind, KindShift);
        EXPECT_EQ(params[i].value, 0.0);
        // Shifts start at 0 within -5..5.
        EXPECT_EQ(params[i].low, -5.0);
        EXPECT_EQ(params[i].high, 5.0);
        EXPECT_TRUE(params[i].isolatedBefore && params[i].isolatedAfter);
    }
    for (const InversionDatum& d : data)
        EXPECT_EQ(d.shiftParam, d.kind != 1 ? -1 : d.station == 4 ? 3 : 4) << d.station << " " << d.kind;
}

// The derivatives of a neighbour's data with respect to the current
// station's deeper values are those its own response shows when they change.
TEST(LateralWindow, NeighbourSensitivityToTheCurrentStationsDeepLayersMatchesItsResponse) {
    ProfileData p = test::syntheticProfile({{{50.0, 15.0, 200.0}, {5.0, 5.0, 5.0}, {1.0, 3.0}},
                                            {{90.0, 20.0, 300.0}, {5.0, 5.0, 5.0}, {1.5, 4.0}}},
                                           0.0, 1, 10);
    for (StationData& s : p.stations)
        for (double& v : s.observed[1][0]) v *= 1.2;
    const ForwardModel& fm = ensureForwardModel(p);
    Inversion15dOptions o;
    o.enable = true;
    o.layersNumber = 1;
    InversionSettings set;
    const int current = 1, neighbour = 0;
    std::vector<InversionParameter> params = stationParameters(p.stations[current], set, current);
    addLateralCopies(params, {neighbour, current}, current, o);
    std::vector<InversionDatum> data = stationData(p.stations[neighbour], 1, {false, true, true}, neighbour, 2.0);

    // Writes the window values into a copy of the neighbour's model, forward-computes it and
    // returns one prediction per datum, optionally handing back the raw response for the analytic
    // sensitivities.
    auto predictions = [&](const std::vector<InversionParameter>& values, arofcomplex* F = nullptr) {
        StationData m = p.stations[neighbour];
        writeWindowModel(values, neighbour, current, o, m);
        const arofcomplex f = ComputeStation(fm, m, false);
        if (F) *F = f;
        updatePredictions(data, m, 1);
        arofdouble pred;
        for (const InversionDatum& d : data) pred.push_back(d.pred);
        return std::make_pair(pred, m);
    };
    arofcomplex F;
    const auto [pred0, model] = predictions(params, &F);
    const Sensitivities sens = StationSensitivities(fm, model.params[0], model.params[1], model.thick, F);
    // Analytic matrix with a row per parameter and a column per datum, built from the neighbour's
    // sensitivities only.
    const SensitivityMatrix J =
        sensitivityMatrix(params, data, {WindowSensitivities{neighbour, &model, &sens}}, current, o, 1,
                          fm.frequencyCount());
    int checked = 0;
    for (std::size_t q = 0; q < params.size(); ++q) {
        const double step = 1e-4;
        std::vector<InversionParameter> up = params, down = params;
        // Central difference in the transformed variable: (pred(x + h) − pred(x − h)) / 2h with h
        // = 1e-4, compared against the matrix entry.
        up[q].value = inverseTransform(up[q].kind, transformValue(up[q].kind, up[q].value) + step);
        down[q].value = inverseTransform(down[q].kind, transformValue(down[q].kind, down[q].value) - step);
        const arofdouble a = predictions(up).first, b = predictions(down).first;
        for (int r = 0; r < J.cols; ++r) {
            const double fd = (a[r] - b[r]) / (2.0 * step);
            // Relative tolerance 2e-4, plus 1e-6 absolute for entries near zero.
            EXPECT_NEAR(J(static_cast<int>(q), r), fd, 2e-4 * std::fabs(fd) + 1e-6) << q << " " << r;
        }
        if (params[q].station == current && params[q].layer >= 1) ++checked;
        // The current station's own top layer does not reach the neighbour.
        if (params[q].station == current && params[q].layer < 1) {
            for (int r = 0; r < J.cols; ++r) EXPECT_EQ(J(static_cast<int>(q), r), 0.0);
        }
    }
    EXPECT_EQ(checked, 3);  // two resistivities and one thickness below the top layer
}

TEST(LateralInversion, OnlyTheCurrentStationChangesAndOffIgnoresTheWindowSize) {
    const ProfileData start = laterallyConstantBelow(5);
    InversionSettings set;
    set.iterations = 5;
    set.lateral.windowSize = 2;
    set.lateral.shiftReduce = true;

    // Off: the window size and shift make no difference.
    ProfileData off = start, alone = start;
    // Window options set but enable still false: the result must equal a plain run bit for bit.
    const InversionResult r = InvertStation(off, 2, set);
    InversionSettings plain;
    plain.iterations = 5;
    InvertStation(alone, 2, plain);
    EXPECT_EQ(off.stations[2].params, alone.stations[2].params);
    EXPECT_EQ(off.stations[2].thick, alone.stations[2].thick);
    EXPECT_EQ(r.sensitivityEvaluations, r.iterations);  // the station alone

    // On: the neighbours' stored models and data stay as they were, bit for bit.
    set.lateral.enable = true;
    ProfileData on = start;
    const InversionResult w = InvertStation(on, 2, set);
    ASSERT_TRUE(w.inverted);
    EXPECT_EQ(w.sensitivityEvaluations, 5 * w.iterations);  // five window stations
    for (int s : {0, 1, 3, 4}) {
        EXPECT_EQ(on.stations[s].params, start.stations[s].params) << s;
        EXPECT_EQ(on.stations[s].thick, start.stations[s].thick) << s;
        EXPECT_EQ(on.stations[s].calculated, start.stations[s].calculated) << s;
        EXPECT_EQ(on.stations[s].misfit, start.stations[s].misfit) << s;
    }
    // Only station 2 changes, and it must fit better than its start.
    EXPECT_NE(on.stations[2].params, start.stations[2].params);
    EXPECT_EQ(on.stations[2].lastParams, on.stations[2].params);
    EXPECT_LT(on.stations[2].misfit, start.stations[2].misfit);
}

TEST(LateralInversion, NeighboursWithAnotherLayerCountAreLeftOutOfTheWindow) {
    // The middle station over three layers, its neighbours over four: the
    // neighbours' second layer is not the station's second layer.
    const test::LayeredModel three{{100.0, 10.0, 300.0}, {5.0, 5.0, 5.0}, {2.0, 2.0}};
    const test::LayeredModel four{{100.0, 30.0, 10.0, 300.0}, {5.0, 5.0, 5.0, 5.0}, {1.0, 1.0, 2.0}};
    struct Case {
        const char* name;
        std::vector<test::LayeredModel> truth;
        int leftOut;
    };
    const std::vector<Case> cases{{"unequal", {four, three, four}, 2}, {"equal", {three, three, three}, 0}};
    for (const Case& c : cases) {
        ProfileData start = test::syntheticProfile(c.truth, 0.0, 0, 20, 0.02, 3);
        for (std::size_t i = 0; i < start.stations.size(); ++i) {
            StationData& s = start.stations[i];
            for (double& v : s.params[0]) v = 50.0;  // the layering as it is, the values from elsewhere
            // Fix the second list so only resistivities and thicknesses move.
            s.fixed[1].assign(s.params[1].size(), true);
            ComputeStation(start, static_cast<int>(i), true);
        }
        InversionSettings set;
        set.iterations = 15;
        set.lateral.enable = true;
        set.lateral.windowSize = 1;
        ProfileData lateral = start, alone = start;
        const InversionResult w = InvertStation(lateral, 1, set);
        set.lateral.enable = false;
        InvertStation(alone, 1, set);
        // With unequal layer counts both neighbours are dropped, and the run must match the plain
        // single-station run.
        EXPECT_EQ(w.neighboursLeftOut, c.leftOut) << c.name;
        // As well as alone: within the noise level.
        EXPECT_LT(lateral.stations[1].misfit, 3.0) << c.name;
        if (c.leftOut == 2) {
            EXPECT_EQ(w.sensitivityEvaluations, w.iterations) << c.name;  // the station alone
            EXPECT_EQ(lateral.stations[1].params, alone.stations[1].params) << c.name;
        } else {
            // Both neighbours kept: three stations' sensitivities per iteration.
            EXPECT_EQ(w.sensitivityEvaluations, 3 * w.iterations) << c.name;
        }
    }
}

TEST(LateralInversion, DeepLayerVariesLessAlongTheProfileThanWithIndependentInversions) {
    InversionSettings set;
    set.iterations = 20;
    Session independent, lateral;
    independent.replaceProfile(laterallyConstantBelow(12));
    lateral.replaceProfile(laterallyConstantBelow(12));
    // The first pass inverts stations 0 through 11 without lateral coupling.
    InvertProfile(independent, 0, 11, set, 100.0);
    set.lateral.enable = true;
    set.lateral.windowSize = 2;
    // Only the top layer is copied per neighbour, so the deeper values are the ones the window
    // constrains jointly.
    set.lateral.layersNumber = 1;
    InvertProfile(lateral, 0, 11, set, 100.0);
    // Resistivities of the second layer and the half-space, and the second
    // thickness.
    for (const auto& [kind, layer] : std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {2, 1}}) {
        const double a = roughness(independent.profile(), kind, layer);
        const double b = roughness(lateral.profile(), kind, layer);
        // For each checked value, the lateral roughness must stay under 80 % of the independent
        // one.
        EXPECT_LT(b, 0.8 * a) << kind << " " << layer;
    }
    // The smoother profile may cost at most 5 % in mean misfit and 0.5 at any station.
    EXPECT_LT(meanError(lateral.profile()), 1.05 * meanError(independent.profile()));
    for (int s = 0; s < 12; ++s)
        EXPECT_LT(lateral.profile().stations[s].misfit, independent.profile().stations[s].misfit + 0.5) << s;
}

TEST(LateralInversion, ShiftAbsorbsAStaticFactorOfComponentOne) {
    // Module/phase data whose modules are all 15 % too large: with a shift
    // the model stays near the truth.
    const test::LayeredModel truth{{100.0, 10.0, 300.0}, {5.0, 5.0, 5.0}, {2.0, 4.0}};
    auto run = [&](bool shift) {
        ProfileData p = test::syntheticProfile({truth}, 0.0, 1, 20);
        for (double& v : p.stations[0].observed[1][0]) v *= 1.15;
        // Flat start as in laterallyConstantBelow, so every resistivity has to move.
        p.stations[0].params[0] = {60.0, 60.0, 60.0};
        p.stations[0].thick = {1.0, 3.0};
        p.stations[0].fixed[1] = {true, true, true};
        DepthsFromThicknesses(p.stations[0]);
        InversionSettings set;
        set.iterations = 30;
        set.lateral.enable = true;
        set.lateral.shiftReduce = shift;
        InvertStation(p, 0, set);
        double worst = 0.0;
        // Worst |ln(found / true)| over the three resistivities; 0.05 is about a 5 % factor.
        for (int l = 0; l < 3; ++l) worst = std::max(worst, std::fabs(std::log(p.stations[0].params[0][l] / truth.rho[l])));
        return worst;
    };
    const double with = run(true), without = run(false);
    EXPECT_LT(with, 0.05);
    // Without the shift the error must be at least twice as large, showing the shift takes up the
    // 15 % factor instead of the model.
    EXPECT_GT(without, 2.0 * with);
}

}  // namespace
}  // namespace telvor
