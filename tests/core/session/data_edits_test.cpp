// Weights of a frequency along the profile and the deletion of frequencies:
// what they change, what they leave, the refreshes and the undo step.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/session/data_edits.hpp"
#include "tests/core/editing/station_builder.hpp"

using namespace telvor;
using telvor::test::layeredProfile;

namespace {

// Collects the index of each station the session reports a model refresh for. Because it is a set,
// several refreshes of one station count once, so the tests compare the number of distinct
// stations touched.
struct Refreshes : SessionObserver {
    std::set<int> stations;
    void stationModelChanged(const StationRefresh& r) override { stations.insert(r.station); }
};

class DataEdits : public ::testing::Test {
protected:
    void SetUp() override {
        // The station computer does nothing, so edits change only the stored values. The observer
        // is added after replaceProfile, so any refresh caused by loading is not recorded.
        session.setStationComputer([](ProfileData&, int) {});
        ProfileData p = layeredProfile(4, 3, 5);
        // Station 2 has no value at frequency 1 of kind 1.
        p.stations[2].observed[1][0][1] = MissingValue;
        session.replaceProfile(std::move(p));
        session.addObserver(&refreshes);
    }
    const StationData& st(int i) const { return session.profile().stations[static_cast<std::size_t>(i)]; }

    Session session;
    Refreshes refreshes;
};

// One weight to try, and whether setting it is expected to change the stations that have a value.
struct WeightCase {
    double weight;
    bool changes;
};

class FrequencyWeight : public DataEdits, public ::testing::WithParamInterface<WeightCase> {};

// On four stations, kind 1, row 0, frequency 1 changes three stations, because station 2 has no
// value there. Station 2 keeps its weight of 1.0, and the same three stations are refreshed.
TEST_P(FrequencyWeight, SetsOnlyStationsWithAValue) {
    const WeightCase c = GetParam();
    const int n = SetFrequencyWeight(session, 1, 0, 1, c.weight);
    EXPECT_EQ(n, c.changes ? 3 : 0);
    for (int i = 0; i < 4; ++i) {
        const double expected = c.changes && i != 2 ? c.weight : 1.0;
        EXPECT_EQ(st(i).weights[1][0][1], expected) << "station " << i;
        // Other frequencies and kinds stay.
        EXPECT_EQ(st(i).weights[1][0][0], 1.0);
        EXPECT_EQ(st(i).weights[2][0][1], 1.0);
    }
    EXPECT_EQ(refreshes.stations.size(), c.changes ? 3u : 0u);
}

// 0.5 and 0.0 are taken. 1.5, a negative weight and NaN are refused. 1.0 changes nothing because
// every weight starts at 1.0.
INSTANTIATE_TEST_SUITE_P(Weights, FrequencyWeight,
                         ::testing::Values(WeightCase{0.5, true}, WeightCase{0.0, true}, WeightCase{1.5, false},
                                           WeightCase{-0.5, false}, WeightCase{std::nan(""), false},
                                           WeightCase{1.0, false}));

// Kind 3 lies past the kinds, row 1 past the single row, and frequencies 9 and -1 outside the five
// frequencies. Each returns 0.
TEST_F(DataEdits, WeightOutOfRangeIndicesChangeNothing) {
    EXPECT_EQ(SetFrequencyWeight(session, 3, 0, 1, 0.5), 0);
    EXPECT_EQ(SetFrequencyWeight(session, 1, 1, 1, 0.5), 0);
    EXPECT_EQ(SetFrequencyWeight(session, 1, 0, 9, 0.5), 0);
    EXPECT_EQ(SetFrequencyWeight(session, 1, 0, -1, 0.5), 0);
}

// The extra row at station 1 shows that deletion reaches every row, not only row 0. Deleted slots
// get MissingValue in observed and calculated and a weight of 0.
TEST_F(DataEdits, DeletingClearsEveryKindAndRowAtEveryStation) {
    // A second row of kind 0 at station 1.
    session.profile().stations[1].observed[0].push_back(arofdouble(5, 7.0));
    session.profile().stations[1].calculated[0].push_back(arofdouble(5, 7.0));
    session.profile().stations[1].weights[0].push_back(arofdouble(5, 1.0));
    // The count is the number of stations changed, not the number of values cleared.
    EXPECT_EQ(DeleteFrequencies(session, {1, 3}), 4);
    for (int i = 0; i < 4; ++i)
        for (std::size_t k = 0; k < DataKindCount; ++k)
            for (std::size_t r = 0; r < st(i).observed[k].size(); ++r)
                for (std::size_t f = 0; f < 5; ++f) {
                    const bool gone = f == 1 || f == 3;
                    EXPECT_EQ(st(i).observed[k][r][f] == MissingValue, gone) << i << k << r << f;
                    EXPECT_EQ(st(i).calculated[k][r][f] == MissingValue, gone) << i << k << r << f;
                    EXPECT_EQ(st(i).weights[k][r][f] == 0.0, gone) << i << k << r << f;
                }
    EXPECT_EQ(refreshes.stations, (std::set<int>{0, 1, 2, 3}));
    // Nothing left to delete.
    EXPECT_EQ(DeleteFrequencies(session, {1, 3}), 0);
    EXPECT_EQ(DeleteFrequencies(session, {}), 0);
}

// A deletion across four stations is undone by a single Undo, and so is a weight set at all four
// stations (kind 2, frequency 4).
TEST_F(DataEdits, OneUndoStepBringsTheCurrentStationBack) {
    session.SelectStation(1);
    const StationData before = st(1);
    ASSERT_EQ(DeleteFrequencies(session, {0}), 4);
    ASSERT_EQ(st(1).observed[0][0][0], MissingValue);
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(st(1).observed, before.observed);
    EXPECT_EQ(st(1).weights, before.weights);
    ASSERT_EQ(SetFrequencyWeight(session, 2, 0, 4, 0.0), 4);
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(st(1).weights[2][0][4], 1.0);
}

}  // namespace
