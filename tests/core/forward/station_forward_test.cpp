#include "core/forward/station_forward.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "core/forward/apparent_resistivity.hpp"
#include "core/forward/forward_setup.hpp"
#include "tests/core/forward/forward_fixture.hpp"

namespace telvor {
namespace {

// A station with one row per kind and the given observed components.
StationData stationWith(const arofdouble& c1, const arofdouble& c2) {
    StationData s;
    const std::size_t n = c1.size();
    for (int k = 0; k < DataKindCount; ++k) {
        s.observed[k].assign(1, arofdouble(n, MissingValue));
        s.weights[k].assign(1, arofdouble(n, 1.0));
        s.calculated[k].assign(1, arofdouble(n, MissingValue));
    }
    s.observed[1][0] = c1;
    s.observed[2][0] = c2;
    s.dataPresent = {true, true, true};
    s.paramPresent = {true, true};
    return s;
}

TEST(ModelError, RelativeMisfitAveragedOverPresentValues) {
    StationData s = stationWith({100.0, 100.0, 7.0, MissingValue}, {3.0, 4.0, MissingValue, MissingValue});
    s.dataPresent[0] = false;
    s.calculated[1][0] = {50.0, 100.0, 7.0, 1.0};
    s.calculated[2][0] = {3.0, 2.0, 9.0, 1.0};
    // Present: 100/50 -> 0.5, 100/100 -> 0, 7/7 -> 0, 3/3 -> 0, 4/2 -> 0.5: 1.0 over 5 values.
    EXPECT_DOUBLE_EQ(ModelError(s), 20.0);
    EXPECT_DOUBLE_EQ(s.misfit, 20.0);

    // Weight 0 removes a value's misfit but it still counts.
    s.weights[2][0][1] = 0.0;
    EXPECT_DOUBLE_EQ(ModelError(s), 10.0);

    // Signs do not matter; equal zeros fit perfectly; a zero against a value is a full miss.
    StationData z = stationWith({0.0, -2.0}, {0.0, 5.0});
    z.dataPresent[0] = false;
    z.calculated[1][0] = {0.0, 2.0};
    z.calculated[2][0] = {0.0, 0.0};
    EXPECT_DOUBLE_EQ(ModelError(z), 25.0);

    // Kinds without the presence flag do not count.
    z.dataPresent = {false, false, false};
    EXPECT_TRUE(std::isnan(ModelError(z)));
    EXPECT_EQ(modelErrorText(z.misfit), "*");
    EXPECT_EQ(modelErrorText(12.5).rfind("12.5", 0), 0u);
}

TEST(ModelError, NothingPresentIsNotANumberAndShortRowsDoNotCrash) {
    StationData s = stationWith({MissingValue, MissingValue}, {MissingValue, MissingValue});
    EXPECT_TRUE(std::isnan(ModelError(s)));
    StationData ragged = stationWith({1.0, 2.0, 3.0}, {1.0, 2.0, 3.0});
    ragged.calculated[1][0].resize(1);
    ragged.calculated[2].clear();
    ragged.weights[1].clear();
    ragged.dataPresent[0] = false;
    const double e = ModelError(ragged);
    EXPECT_TRUE(std::isfinite(e));
    EXPECT_GT(e, 0.0);
}

class StationForward : public ::testing::Test {
protected:
    // Two profiles set up the way a load does it.
    static ProfileData profile(int style, double r1 = 10.0, double r2 = 20.0) {
        ProfileData p = testing::setupProfile(1.0, r1, r2, style, testing::logFrequencies(100.0, 1e5, 12), 1.0, 8.0);
        const arofdouble x = {0.0, 10.0, 20.0, 30.0, 40.0, 50.0, 60.0, 70.0};
        for (std::size_t i = 0; i < x.size(); ++i) {
            StationData s = stationWith(arofdouble(12, MissingValue), arofdouble(12, MissingValue));
            s.name = std::to_string(i + 1);
            s.x = x[i];
            s.params[0] = {100.0 + 20.0 * static_cast<double>(i), 5.0, 300.0};
            s.params[1] = {1.0, 10.0, 1.0};
            s.thick = {3.0 + static_cast<double>(i), 6.0};
            p.stations.push_back(std::move(s));
        }
        return p;
    }
};

TEST_F(StationForward, ReproducingTheObservedDataGivesZeroError) {
    for (int style : {0, 1}) {
        ProfileData p = profile(style);
        computeAllStations(p, false);
        // Take the responses as observations, then set the profile up as a load does.
        for (StationData& s : p.stations) {
            s.observed[1] = s.calculated[1];
            s.observed[2] = s.calculated[2];
        }
        p.forwardSetupNeeded = true;
        prepareForwardModel(p);
        computeAllStations(p, true);
        for (const StationData& s : p.stations) {
            EXPECT_DOUBLE_EQ(s.misfit, 0.0) << s.name;
            // The observed apparent resistivity came from the same table.
            EXPECT_EQ(s.observed[0][0], s.calculated[0][0]);
            for (double ra : s.calculated[0][0]) EXPECT_TRUE(ra >= 0.1 && ra <= 200001.0) << ra;
        }
    }
}

TEST_F(StationForward, AllCoresGiveBitIdenticalResultsToOne) {
    ProfileData serial = profile(1), parallel = profile(1);
    computeAllStations(serial, true, 1);
    parallel.forward = serial.forward;  // the same immutable model, shared
    computeAllStations(parallel, true, 4);
    for (std::size_t i = 0; i < serial.stations.size(); ++i)
        for (int k = 0; k < DataKindCount; ++k)
            EXPECT_EQ(serial.stations[i].calculated[k], parallel.stations[i].calculated[k]) << i << " " << k;
    // And the same as one station at a time.
    ProfileData single = profile(1);
    single.forward = serial.forward;
    for (int i = 0; i < static_cast<int>(single.stations.size()); ++i) {
        const arofcomplex F = ComputeStation(single, i, true);
        EXPECT_EQ(F.size(), 12u);
        EXPECT_EQ(single.stations[i].calculated[1], serial.stations[i].calculated[1]);
    }
}

TEST_F(StationForward, FilterIsDesignedOncePerLoadForThatLoadsSpacings) {
    ProfileData p = profile(0);
    prepareForwardModel(p);
    const auto first = p.forward;
    ASSERT_EQ(first->filter->weights.size(), 2u);
    EXPECT_EQ(first->filter->spacings, (arofdouble{10.0, 20.0}));
    EXPECT_FALSE(p.forwardSetupNeeded);
    // Stations and editing reuse it.
    ComputeStation(p, 0, true);
    p.stations[0].params[0][0] = 1.0;
    ComputeStation(p, 0, true);
    EXPECT_EQ(p.forward, first);
    EXPECT_EQ(p.forward->filter, first->filter);

    // Another load with other spacings: both rows are replaced before any station is computed.
    ProfileData q = profile(0, 12.0, 25.0);
    q.forward = p.forward;  // as if the old model were still around
    q.forwardSetupNeeded = true;
    ComputeStation(q, 0, true);
    EXPECT_NE(q.forward, first);
    EXPECT_EQ(q.forward->filter->spacings, (arofdouble{12.0, 25.0}));
    EXPECT_EQ(q.forward->filter->weights.size(), 2u);
    EXPECT_NE(q.forward->filter->weights[0], first->filter->weights[0]);
}

TEST_F(StationForward, BadModelsAndDataNeverCrashNorStoreNaN) {
    ProfileData p = profile(1);
    std::vector<StationData>& st = p.stations;
    st[0].params[0].clear();  // no layer at all
    st[0].params[1].clear();
    st[0].thick.clear();
    st[1].params[0] = {0.0, 10.0};  // zero resistivity
    st[2].params[0] = {std::nan(""), 10.0};
    st[3].thick = {-5.0};  // negative, and one thickness short
    st[4].params[1].clear();  // permittivities missing: 1
    st[5].calculated[0].clear();  // no calculated rows at all
    st[5].calculated[1].clear();
    st[6].observed[1][0] = arofdouble(12, 0.0);  // zero components
    st[6].observed[2][0] = arofdouble(12, 0.0);
    st[7].observed[1][0][3] = std::nan("");
    prepareForwardModel(p);
    computeAllStations(p, true);
    for (const StationData& s : st) {
        for (int k = 0; k < DataKindCount; ++k) {
            ASSERT_EQ(s.calculated[k].size(), 1u) << s.name;
            ASSERT_EQ(s.calculated[k][0].size(), 12u) << s.name;
            for (double v : s.calculated[k][0]) EXPECT_FALSE(std::isnan(v)) << s.name << " kind " << k;
        }
        for (double v : s.observed[0][0]) EXPECT_FALSE(std::isnan(v)) << s.name;
    }
    // The zero components read as free space.
    EXPECT_EQ(st[6].observed[0][0][0], std::exp(std::log(200000.0)));
}

}  // namespace
}  // namespace telvor
