/*
 * Tests invertStations over several stations: runs with the values 1 and 2 for the fourth argument
 * over the same four-station profile must give identical models and misfits, and a stop request or
 * out-of-range indices must leave the other stations as they were. fourStations builds the noisy
 * data, start models and computed responses that both tests copy.
 */
#include "core/inversion/invert_stations.hpp"

#include <gtest/gtest.h>

#include "core/inversion/start_model.hpp"
#include "tests/core/inversion/synthetic_profile.hpp"

namespace telvor {
namespace {

ProfileData fourStations() {
    std::vector<test::LayeredModel> models;
    // The stations differ in the first resistivity and the second thickness, e.g. station 2 has 90
    // and 5.
    for (int i = 0; i < 4; ++i) models.push_back({{50.0 + 20 * i, 8.0, 200.0}, {5.0, 5.0, 5.0}, {1.5, 3.0 + i}});
    ProfileData p = test::syntheticProfile(models, 0.0, 0, 12, 0.02);
    buildStartModels(p, StartModelSettings{});
    computeAllStations(p, true, 1);
    return p;
}

TEST(InvertStations, ParallelRunsGiveTheSerialResults) {
    InversionSettings set;
    set.iterations = 6;
    ProfileData serial = fourStations(), parallel = serial;
    const std::vector<int> all{0, 1, 2, 3};
    std::vector<int> done;
    // The callback records stations as they finish; the serial order must match the index list.
    const std::vector<StationRun> a = invertStations(serial, all, set, 1, {}, [&](int s) { done.push_back(s); });
    const std::vector<StationRun> b = invertStations(parallel, all, set, 2);
    EXPECT_EQ(done, all);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(a[i].done);
        EXPECT_EQ(a[i].result.iterations, 6);
        EXPECT_EQ(a[i].modelErrorBefore, b[i].modelErrorBefore);
        EXPECT_EQ(serial.stations[i].params, parallel.stations[i].params);
        EXPECT_EQ(serial.stations[i].thick, parallel.stations[i].thick);
        EXPECT_EQ(serial.stations[i].misfit, parallel.stations[i].misfit);
        EXPECT_LT(serial.stations[i].misfit, a[i].modelErrorBefore);
    }
}

TEST(InvertStations, StoppedRunsLeaveTheRestUntouchedAndBadIndicesAreSkipped) {
    ProfileData p = fourStations();
    const ProfileData before = p;
    int polls = 0;
    const std::vector<StationRun> runs =
        invertStations(p, {1, 7, -1, 2, 3}, InversionSettings{}, 1, [&] { return ++polls < 5; });
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_TRUE(runs[0].done);
    EXPECT_TRUE(runs[0].result.stopped);
    // Every entry after the stop, valid or not, stays not done.
    for (int i = 1; i < 5; ++i) EXPECT_FALSE(runs[i].done) << i;
    EXPECT_EQ(p.stations[0].params, before.stations[0].params);
    EXPECT_EQ(p.stations[2].params, before.stations[2].params);
    EXPECT_EQ(p.stations[3].params, before.stations[3].params);
    // Runs keep the order of the index list, so runs[3] is station 2, still reporting its stored
    // misfit as the error before.
    EXPECT_EQ(runs[3].modelErrorBefore, before.stations[2].misfit);
}

}  // namespace
}  // namespace telvor
