#include "core/inversion/occam_inversion.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "core/inversion/invert_stations.hpp"
#include "core/session/profile_inversion.hpp"
#include "tests/core/inversion/field_band_profile.hpp"

namespace telvor {
namespace {

InversionSettings occam(double target = 0.0, int layers = 25) {
    InversionSettings s;
    s.style = InversionStyle::Occam;
    s.occamLayers = layers;
    s.targetError = target;
    s.iterations = 30;
    return s;
}

// log10 of the model's resistivity at depth z (below the model top).
double log10RhoAt(const StationData& s, double z) {
    int layer = 0;
    while (layer + 1 < s.layerCount() && s.depth[static_cast<std::size_t>(layer + 1)] - s.z <= z) ++layer;
    return std::log10(s.params[0][static_cast<std::size_t>(layer)]);
}

// The lowest resistivity of a smooth model of the three-layer earth lies
// between 2 and 4 m, under a resistive cover.
void expectConductorFromTwoToFourMetres(const StationData& s) {
    int lowest = 0;
    for (int l = 1; l < s.layerCount(); ++l)
        if (s.params[0][static_cast<std::size_t>(l)] < s.params[0][static_cast<std::size_t>(lowest)]) lowest = l;
    const double top = s.depth[static_cast<std::size_t>(lowest)] - s.z;
    const double bottom = s.depth[static_cast<std::size_t>(lowest + 1)] - s.z;
    EXPECT_GE(bottom, 2.0) << "lowest resistivity from " << top << " to " << bottom << " m";
    EXPECT_LE(top, 4.0) << "lowest resistivity from " << top << " to " << bottom << " m";
    EXPECT_LT(s.params[0][static_cast<std::size_t>(lowest)], 20.0);
    EXPECT_GT(log10RhoAt(s, 0.5), std::log10(50.0));  // the cover stays resistive
}

struct NoiseFreeCase {
    const char* name;
    test::LayeredModel earth;
    std::vector<double> middles;  // depths in the middle of each thick layer
};

TEST(OccamInversion, NoiseFreeEarthsAreFittedToATightTargetWithTheirLayersInPlace) {
    const NoiseFreeCase cases[] = {
        {"two layers", {{100.0, 20.0}, {0.0, 0.0}, {3.0}}, {1.0, 12.0}},
        {"three layers", {{100.0, 10.0, 300.0}, {0.0, 0.0, 0.0}, {3.0, 6.0}}, {1.0, 6.0, 20.0}},
    };
    for (const NoiseFreeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileData p = test::fieldBandProfile({c.earth});
        StationData& s = p.stations[0];
        const InversionResult r = InvertStation(p, 0, occam(0.1));
        ASSERT_TRUE(r.inverted);
        EXPECT_EQ(s.layerCount(), 25);
        EXPECT_DOUBLE_EQ(r.targetError, 0.1);
        EXPECT_LT(s.misfit, 0.1);

        for (std::size_t l = 0; l < c.middles.size(); ++l)
            EXPECT_NEAR(log10RhoAt(s, c.middles[l]), std::log10(c.earth.rho[l]), 0.1) << "at " << c.middles[l] << " m";
    }
}

TEST(OccamInversion, NoisyDataEndAtTheirTarget) {
    struct Case {
        double target;  // 0: automatic
        unsigned seed;
    };
    for (const Case c : {Case{0.0, 1}, Case{0.0, 2}, Case{3.0, 2}}) {
        SCOPED_TRACE(::testing::Message() << "target " << c.target << ", seed " << c.seed);
        ProfileData p = test::fieldBandProfile({{{100.0, 10.0, 300.0}, {0.0, 0.0, 0.0}, {3.0, 6.0}}}, 0.02, c.seed);
        const InversionResult r = InvertStation(p, 0, occam(c.target));
        ASSERT_TRUE(r.inverted);
        ASSERT_TRUE(std::isfinite(r.targetError));
        if (c.target > 0.0) {
            EXPECT_DOUBLE_EQ(r.targetError, c.target);
        }
        EXPECT_NEAR(p.stations[0].misfit, r.targetError, 0.1 * r.targetError);
        EXPECT_GT(r.finalMu, 0.0);
    }
}

// The earth of the synthetic profile: a conductor from 2 to 4 m under
// 100 Ohm m. From a half-space alone the smooth model puts the conductor at
// the surface (a local minimum); the three-layer few-layer starts and the
// few-layer fit sampled onto the grid find it where it is.
TEST(OccamInversion, ABuriedConductorStaysBuried) {
    struct Case {
        double noise, target;  // target 0: automatic
        unsigned seed;
    };
    for (const Case c : {Case{0.0, 0.1, 5}, Case{0.02, 0.0, 5}, Case{0.02, 0.0, 1}}) {
        SCOPED_TRACE(::testing::Message() << "noise " << c.noise << ", seed " << c.seed);
        ProfileData p = test::fieldBandProfile({test::threeLayerEarth()}, c.noise, c.seed);
        const InversionResult r = InvertStation(p, 0, occam(c.target));
        ASSERT_TRUE(r.inverted);
        const StationData& s = p.stations[0];
        expectConductorFromTwoToFourMetres(s);
        EXPECT_LE(s.misfit, r.targetError * (1.0 + 1e-9));
    }
}

// "Previous station model" starts each station from the smooth model of the
// one before, which fits that station's noise, not this one's: it still has
// to end at the target, and not by moving the conductor to the surface.
TEST(OccamInversion, ANeighboursSmoothModelAsStartEndsAtTheTargetWithTheConductorBuried) {
    for (const unsigned seed : {5u, 7u}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        Session session;
        const test::LayeredModel earth = test::threeLayerEarth();
        session.replaceProfile(test::fieldBandProfile({earth, earth, earth, earth}, 0.02, seed));
        // Above every station's automatic target (1.1 to 2.1 %).
        InversionSettings set = occam(2.2);
        set.profileStyle = ProfileStyle::PreviousStationModel;
        set.escapeLocalMinima = false;
        const ProfileRunResult run = InvertProfile(session, 0, 3, set, 100.0);
        ASSERT_EQ(run.stations.size(), 4u);
        for (const ProfileStationRun& r : run.stations) {
            SCOPED_TRACE(::testing::Message() << "station " << r.station);
            const StationData& s = session.profile().stations[static_cast<std::size_t>(r.station)];
            EXPECT_LE(s.misfit, 2.2 * (1.0 + 1e-9));
            EXPECT_GE(s.misfit, 0.9 * 2.2);  // smoothed up to it, not left below
            expectConductorFromTwoToFourMetres(s);
        }
    }
}

// A thin, very good conductor lies inside one cell of the grid: the few-layer
// fit sampled onto the grid smears it over the cell and fits far worse than
// the few-layer model. The run must still end at its target, whether the
// start fitted again on the grid reaches it (first case) or not (second).
TEST(OccamInversion, AThinConductorInsideACellEndsAtTheTarget) {
    struct Case {
        const char* name;
        test::LayeredModel earth;
        unsigned seed;
    };
    const Case cases[] = {
        {"1 cm of 0.02 Ohm m at 2.9 m", {{22.5, 0.02, 600.0}, {0.0, 0.0, 0.0}, {2.9, 0.01}}, 3},
        {"5 cm of 0.1 Ohm m at 1.3 m", {{150.0, 0.1, 500.0}, {0.0, 0.0, 0.0}, {1.3, 0.05}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileData p = test::fieldBandProfile({c.earth}, 0.02, c.seed);
        const InversionResult r = InvertStation(p, 0, occam());
        ASSERT_TRUE(r.inverted);
        ASSERT_TRUE(std::isfinite(r.targetError));
        EXPECT_LE(p.stations[0].misfit, r.targetError * (1.0 + 1e-9));
    }
}

TEST(OccamInversion, AHalfSpaceGivesAFlatModel) {
    ProfileData p = test::fieldBandProfile({{{50.0}, {0.0}, {}}});
    const InversionResult r = InvertStation(p, 0, occam(0.5));
    ASSERT_TRUE(r.inverted);
    const StationData& s = p.stations[0];
    for (int l = 0; l < s.layerCount(); ++l)
        EXPECT_NEAR(std::log10(s.params[0][static_cast<std::size_t>(l)]), std::log10(50.0), 0.05) << "layer " << l;
}

TEST(OccamInversion, TheGridGrowsGeometricallyToFourTimesTheReach) {
    ProfileData p = test::fieldBandProfile({test::threeLayerEarth()});
    const arofdouble h = occamThicknesses(ensureForwardModel(p), p.stations[0], 25);
    ASSERT_EQ(h.size(), 24u);
    double bottom = 0.0;
    for (std::size_t l = 0; l < h.size(); ++l) {
        bottom += h[l];
        if (l > 0) {
            EXPECT_NEAR(h[l] / h[l - 1], h[1] / h[0], 1e-9);
        }
    }
    EXPECT_GT(h[1], h[0]);
    EXPECT_NEAR(bottom, 4.0 * 20.0, 1e-6);  // longer spacing 20 m, on the ground
    EXPECT_LT(h[0], 0.5);
    EXPECT_TRUE(occamThicknesses(ensureForwardModel(p), p.stations[0], 1).empty());
}

// Nothing to invert: the station keeps its model and nothing breaks.
TEST(OccamInversion, StationsWithoutDataOrFreeValuesAreLeftAsTheyAre) {
    struct Case {
        const char* name;
        void (*spoil)(StationData&);
    };
    const Case cases[] = {
        {"all data missing",
         [](StationData& s) {
             for (int k = 0; k < DataKindCount; ++k)
                 for (double& v : s.observed[k][0]) v = MissingValue;
         }},
        {"every layer fixed",
         [](StationData& s) {
             for (int k = 0; k < ParamKindCount; ++k) s.fixed[k].assign(s.params[k].size(), true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileData p = test::fieldBandProfile({test::threeLayerEarth()});
        // A smooth model of the right size, so that its fixed flags count.
        buildOccamModel(ensureForwardModel(p), p.stations[0], 25);
        c.spoil(p.stations[0]);
        const StationData before = p.stations[0];
        const InversionResult r = InvertStation(p, 0, occam());
        EXPECT_FALSE(r.inverted);
        EXPECT_EQ(p.stations[0].params, before.params);
        EXPECT_EQ(p.stations[0].thick, before.thick);
    }
}

TEST(OccamInversion, ParallelRunsGiveTheSerialResults) {
    const std::vector<test::LayeredModel> earths{test::threeLayerEarth(), {{30.0, 200.0}, {0.0, 0.0}, {4.0}},
                                                 {{80.0}, {0.0}, {}}};
    ProfileData serial = test::fieldBandProfile(earths, 0.02), parallel = serial;
    InversionSettings set = occam();
    set.iterations = 4;
    const std::vector<int> all{0, 1, 2};
    const std::vector<StationRun> a = invertStations(serial, all, set, 1);
    const std::vector<StationRun> b = invertStations(parallel, all, set, 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(serial.stations[i].params, parallel.stations[i].params);
        EXPECT_EQ(serial.stations[i].thick, parallel.stations[i].thick);
        EXPECT_EQ(a[i].result.targetError, b[i].result.targetError);
        EXPECT_EQ(a[i].result.finalMu, b[i].result.finalMu);
    }
}

// With the 1.5D window the smooth model is drawn towards the same layers of
// its neighbours' smooth models.
TEST(OccamInversion, LateralRoughnessPullsTowardsTheNeighboursWithinTheTarget) {
    ProfileData p = test::fieldBandProfile({{{30.0}, {0.0}, {}}, {{30.0}, {0.0}, {}}}, 0.02, 3);
    const ForwardModel& fm = ensureForwardModel(p);
    buildOccamModel(fm, p.stations[1], 25);
    for (double& r : p.stations[1].params[0]) r = 40.0;  // a neighbour off the data
    ProfileData alone = p;
    InversionSettings set = occam(3.0);
    const InversionResult free = InvertStation(alone, 0, set);
    set.lateral.enable = true;
    set.lateral.windowSize = 1;
    const InversionResult tied = InvertStation(p, 0, set);
    ASSERT_TRUE(free.inverted && tied.inverted);
    // Squared log distance to the neighbour's layers.
    double apartFree = 0.0, apartTied = 0.0;
    for (int l = 0; l < 25; ++l) {
        const double n = std::log10(p.stations[1].params[0][static_cast<std::size_t>(l)]);
        apartFree += std::pow(std::log10(alone.stations[0].params[0][static_cast<std::size_t>(l)]) - n, 2);
        apartTied += std::pow(std::log10(p.stations[0].params[0][static_cast<std::size_t>(l)]) - n, 2);
    }
    EXPECT_LT(apartTied, 0.95 * apartFree);
    EXPECT_LE(p.stations[0].misfit, 3.0);
}

// Every profile style runs the smooth style; "Previous station model" hands
// each station the smooth model (and so the layer grid) of the one before.
TEST(OccamInversion, ProfileRunsOfEveryStyleGiveSmoothModels) {
    struct Case {
        ProfileStyle style;
        bool lateral;
    };
    for (const Case c : {Case{ProfileStyle::CurrentStationModel, false}, Case{ProfileStyle::StartStationModel, false},
                         Case{ProfileStyle::PreviousStationModel, false}, Case{ProfileStyle::PreviousStationModel, true}}) {
        SCOPED_TRACE(::testing::Message() << "style " << static_cast<int>(c.style) << ", 1.5D " << c.lateral);
        Session session;
        session.replaceProfile(test::fieldBandProfile(
            {test::threeLayerEarth(), {{60.0, 10.0, 300.0}, {0.0, 0.0, 0.0}, {2.0, 2.0}}, {{40.0, 300.0}, {0.0, 0.0}, {3.0}}},
            0.02));
        InversionSettings set = occam(3.0);
        set.iterations = 3;
        set.profileStyle = c.style;
        set.lateral.enable = c.lateral;
        set.escapeLocalMinima = false;
        const ProfileRunResult run = InvertProfile(session, 0, 2, set, 100.0);
        ASSERT_EQ(run.stations.size(), 3u);
        for (const ProfileStationRun& r : run.stations) {
            EXPECT_TRUE(r.result.inverted) << r.station;
            EXPECT_DOUBLE_EQ(r.result.targetError, 3.0);
            EXPECT_EQ(session.profile().stations[static_cast<std::size_t>(r.station)].layerCount(), 25);
        }
        const std::vector<StationData>& st = session.profile().stations;
        if (c.style == ProfileStyle::PreviousStationModel) {
            EXPECT_EQ(st[1].thick, st[0].thick);
            EXPECT_EQ(st[2].thick, st[0].thick);
        }
    }
}

}  // namespace
}  // namespace telvor
