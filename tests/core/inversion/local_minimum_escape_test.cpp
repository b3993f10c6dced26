/*
 * These tests check that the local-minimum escape leaves well-fitting stations alone and
 * re-inverts only a station whose misfit sits far above its neighbours'. Five stations over one
 * layered earth start from that earth's own model, and their misfits are computed. One station is
 * then pushed into a distant model. The tests check that strandedStations names only that station
 * and that escapeLocalMinima tries three starts and brings its misfit within 1.5 times the worse
 * neighbour's. They also check that the other stations stay untouched and that one or two threads
 * give the same model.
 */
#include <gtest/gtest.h>

#include "core/inversion/local_minimum_escape.hpp"
#include "tests/core/inversion/synthetic_profile.hpp"

namespace telvor {
namespace {

const test::LayeredModel Earth{{100.0, 20.0, 300.0}, {5.0, 5.0, 5.0}, {2.0, 5.0}};

// Five stations over the same earth, their models its own, errors computed.
ProfileData fittedProfile() {
    ProfileData p = test::syntheticProfile({Earth, Earth, Earth, Earth, Earth}, 0.0, 1, 16, 0.01);
    computeAllStations(p, true, 1);
    return p;
}

// Exact equality, misfit included, so a station counts as untouched only if it is identical to
// before.
bool sameModel(const StationData& a, const StationData& b) {
    return a.params == b.params && a.thick == b.thick && a.misfit == b.misfit;
}

TEST(LocalMinimumEscape, StationsThatFitAreLeftAlone) {
    ProfileData p = fittedProfile();
    const ProfileData before = p;
    const EscapeResult r = escapeLocalMinima(p, {0, 1, 2, 3, 4}, InversionSettings{}, 2);
    EXPECT_TRUE(r.stations.empty());
    EXPECT_EQ(r.inversions, 0);
    for (std::size_t i = 0; i < p.stations.size(); ++i) EXPECT_TRUE(sameModel(p.stations[i], before.stations[i])) << i;
}

TEST(LocalMinimumEscape, StrandedStationIsRescuedFromItsNeighboursAndTheRestUntouched) {
    ProfileData p = fittedProfile();
    // Station 2 stuck in a model far from its data.
    StationData& s = p.stations[2];
    s.params[0] = {3.0, 2000.0, 5.0};
    s.thick = {20.0, 0.5};
    // Depths are rebuilt before the misfits are recomputed, so the forward model sees the new
    // thicknesses.
    DepthsFromThicknesses(s);
    computeAllStations(p, true, 1);
    ASSERT_GT(s.misfit, 10.0);
    ASSERT_EQ(strandedStations(p, {0, 1, 2, 3, 4}), std::vector<int>{2});
    // Without inverted neighbours there is nothing to compare with.
    EXPECT_TRUE(strandedStations(p, {2}).empty());

    const ProfileData before = p;
    // Copied before the escape so the single-thread run starts from the same stranded state.
    ProfileData q = p;
    const EscapeResult r = escapeLocalMinima(p, {0, 1, 2, 3, 4}, InversionSettings{}, 2);
    ASSERT_EQ(r.stations.size(), 1u);
    EXPECT_EQ(r.stations[0].station, 2);
    EXPECT_EQ(r.stations[0].starts, 3);  // both neighbours and the half-space
    EXPECT_TRUE(r.stations[0].rescued);
    EXPECT_EQ(r.rescuedCount(), 1);
    const double neighbours = std::max(p.stations[1].misfit, p.stations[3].misfit);
    EXPECT_LT(p.stations[2].misfit, 1.5 * neighbours);
    for (std::size_t i : {0u, 1u, 3u, 4u}) EXPECT_TRUE(sameModel(p.stations[i], before.stations[i])) << i;

    // The same on one thread.
    escapeLocalMinima(q, {0, 1, 2, 3, 4}, InversionSettings{}, 1);
    EXPECT_TRUE(sameModel(q.stations[2], p.stations[2]));
}

}  // namespace
}  // namespace telvor
