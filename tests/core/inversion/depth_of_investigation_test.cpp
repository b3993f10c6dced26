/*
 * Checks depth-of-investigation estimates for stations of synthetic profiles. Both depths must be
 * positive, the conservative one no deeper than the standard one, and the standard one shallower
 * than the grid depth. They must grow with resistivity, shrink with misfit and depend only on the
 * station's model, not on its name, order or the call's last argument.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/inversion/depth_of_investigation.hpp"
#include "tests/core/inversion/synthetic_profile.hpp"

namespace telvor {
namespace {

TEST(DepthOfInvestigation, ResistiveEarthIsSeenDeeperThanConductiveInBothStyles) {
    for (int style : {0, 1}) {
        // Two uniform earths of 10 and 1000 Ohm m with no layer boundaries. The resistive one must
        // be seen at least 1.5 times deeper.
        ProfileData p = test::syntheticProfile({{{10.0}, {5.0}, {}}, {{1000.0}, {5.0}, {}}}, 0.0, style, 20);
        const std::vector<DepthOfInvestigation> doi = profileDepthsOfInvestigation(p, 1);
        ASSERT_EQ(doi.size(), 2u);
        for (const DepthOfInvestigation& d : doi) {
            ASSERT_TRUE(d.ok) << style;
            EXPECT_GT(d.conservative, 0.0) << style;
            EXPECT_LE(d.conservative, d.standard) << style;
            EXPECT_LT(d.standard, d.gridDepth) << style;
        }
        EXPECT_GT(doi[1].standard, 1.5 * doi[0].standard) << style;
        EXPECT_GT(doi[1].conservative, 1.5 * doi[0].conservative) << style;
    }
}

TEST(DepthOfInvestigation, NoisierDataSeeLessDeep) {
    ProfileData p = test::syntheticProfile({{{100.0, 30.0}, {5.0, 5.0}, {3.0}}}, 0.0, 0, 20);
    const ForwardModel& fm = *p.forward;
    StationData s = p.stations[0];
    // A misfit of 20 maps to relative error 0.2 (misfit / 100), while a misfit of 1 gives exactly
    // DoiLeastRelativeError, the floor.
    s.misfit = 1.0;
    const DepthOfInvestigation fits = depthOfInvestigation(fm, s);
    s.misfit = 20.0;
    const DepthOfInvestigation poor = depthOfInvestigation(fm, s);
    ASSERT_TRUE(fits.ok && poor.ok);
    EXPECT_DOUBLE_EQ(fits.relativeError, DoiLeastRelativeError);
    EXPECT_DOUBLE_EQ(poor.relativeError, 0.2);
    EXPECT_LT(poor.standard, fits.standard);
}

TEST(DepthOfInvestigation, DependsOnTheStationNotOnItsNameOrPlaceInTheProfile) {
    const std::vector<test::LayeredModel> models{
        {{30.0, 300.0, 10.0}, {5.0, 5.0, 5.0}, {2.0, 6.0}},
        {{500.0, 50.0}, {8.0, 12.0}, {4.0}},
        {{100.0}, {5.0}, {}},
    };
    ProfileData p = test::syntheticProfile(models, 0.0, 1, 16);
    const std::vector<DepthOfInvestigation> before = profileDepthsOfInvestigation(p, 2);
    std::reverse(p.stations.begin(), p.stations.end());
    for (StationData& s : p.stations) s.name = "renamed " + s.name;
    // Reversed and renamed stations, run with a different last argument, must give exactly the
    // same depths, matched in reverse order.
    const std::vector<DepthOfInvestigation> after = profileDepthsOfInvestigation(p, 1);
    for (std::size_t i = 0; i < models.size(); ++i) {
        const DepthOfInvestigation& a = before[i];
        const DepthOfInvestigation& b = after[models.size() - 1 - i];
        EXPECT_EQ(a.standard, b.standard) << i;
        EXPECT_EQ(a.conservative, b.conservative) << i;
    }
}

TEST(DepthOfInvestigation, StationWithoutLayersHasNone) {
    ProfileData p = test::syntheticProfile({{{100.0}, {5.0}, {}}}, 0.0, 0, 10);
    StationData s = p.stations[0];
    // Emptying both parameter lists and the thicknesses leaves no layers, so no depth is given.
    s.params = {arofdouble{}, arofdouble{}};
    s.thick.clear();
    EXPECT_FALSE(depthOfInvestigation(*p.forward, s).ok);
}

}  // namespace
}  // namespace telvor
