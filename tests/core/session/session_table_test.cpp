/*
 * Tests how a Session applies table edits: bulk operations over the following stations, typed cell
 * values, model-table files and start-model rebuilding. Each fixture test installs a station
 * computer that only counts its calls, loads a four-station, three-layer profile from
 * layeredProfile and selects station 1. Recompute counts and the undo history's slot count are
 * compared before and after each call, and Undo then shows which state a snapshot holds. The last
 * test runs the built-in start-model builder on a one-station profile with observed data.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/session/session.hpp"
#include "tests/core/editing/station_builder.hpp"
#include "tests/support/temp_dir.hpp"

using namespace telvor;
using telvor::test::layeredProfile;
using telvor::test::TempDir;

namespace {

class SessionTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The computer stands in for the forward step, so the tests can check how many recomputes
        // happened but not what they produced.
        session.setStationComputer([this](ProfileData&, int) { ++computed; });
        session.replaceProfile(layeredProfile(4, 3));
        session.SelectStation(1);
    }
    const StationData& st(int i) const { return session.profile().stations[i]; }
    // Number of occupied undo slots; a rise of exactly one across an operation means it pushed one
    // snapshot.
    int pushes() const { return session.undoHistory().inUse(); }

    Session session;
    int computed = 0;
};

TEST_F(SessionTableTest, OperationOnFollowingStationsPushesOnceAtTheEnd) {
    const int before = pushes();
    computed = 0;
    // The final true extends the operation to the selected station and all after it; station 0
    // keeps its value 10, as checked below.
    const int n = session.RunTableOperation({TableTargetKind::Column, 0, 0}, TableOperation::DefaultValues, true);
    EXPECT_EQ(n, 9);  // three layers on stations 1, 2 and 3
    EXPECT_EQ(pushes(), before + 1);
    // One recompute for each touched station: 1, 2 and 3.
    EXPECT_EQ(computed, 3);
    EXPECT_EQ(st(0).params[0][0], 10);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(st(i).params[0], (arofdouble{100, 100, 100})) << i;
    // The single snapshot pushed after the operation lets one Undo bring back station 1's original
    // values.
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(st(1).params[0], (arofdouble{10, 20, 30}));
}

TEST_F(SessionTableTest, TypedCellGoesThroughTheChangePath) {
    // Text that matches what is shown is not a change. Unreadable text and cells that cannot be
    // edited also return Ignored.
    EXPECT_EQ(session.TypeTableValue(0, 1, "20.00", 1), TypedValueResult::Ignored);  // as shown
    EXPECT_EQ(session.TypeTableValue(0, 1, "x", 1), TypedValueResult::Ignored);
    EXPECT_EQ(session.TypeTableValue(3, 0, "5", 1), TypedValueResult::Ignored);  // the model top
    EXPECT_EQ(session.TypeTableValue(2, 2, "5", 1), TypedValueResult::Ignored);  // the half-space
    computed = 0;
    // 1e9 is clamped to 1e8, yet it still counts as Changed and triggers one recompute.
    EXPECT_EQ(session.TypeTableValue(0, 1, "1e9", 1), TypedValueResult::Changed);
    EXPECT_EQ(st(1).params[0][1], 1e8);
    EXPECT_EQ(computed, 1);
    // A comma is accepted as the decimal separator; this row 2 cell sets the first thickness, so
    // depth[1] moves to z + 2.5.
    EXPECT_EQ(session.TypeTableValue(2, 0, "2,5", 1), TypedValueResult::Changed);
    EXPECT_DOUBLE_EQ(st(1).depth[1], st(1).z + 2.5);
    // A top placed below the next layer's top is Refused, which is a different result from
    // Ignored.
    EXPECT_EQ(session.TypeTableValue(3, 1, "99", 1), TypedValueResult::Refused);  // below the next top
    // Only the thickness edit is taken back; the clamped value from the earlier edit stays, so
    // each typed change is its own undo step.
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(st(1).thick[0], 1.0);
    EXPECT_EQ(st(1).params[0][1], 1e8);
}

TEST_F(SessionTableTest, ModelTableRoundTripRecordsNoSnapshotOfItsOwn) {
    TempDir dir;
    // The file keeps one decimal, so these values read back below as 12.3, 56.8 and 91.0.
    session.profile().stations[1].params[0] = {12.34, 56.78, 91.011};
    // Given "m", SaveModelTable writes "m.mdl", the name that is opened below.
    ASSERT_TRUE(session.SaveModelTable(dir.file("m"), 0));
    session.SelectStation(2);
    const int before = pushes();
    computed = 0;
    // The table is opened into the current station 2, not station 1, which it was saved from.
    ASSERT_TRUE(session.OpenModelTable(dir.file("m.mdl")));
    EXPECT_EQ(st(2).params[0], (arofdouble{12.3, 56.8, 91.0}));
    // Opening pushes no snapshot, yet the Undo below still brings back station 2's earlier values.
    EXPECT_EQ(pushes(), before);
    EXPECT_EQ(computed, 1);
    // Undo takes the opened table back.
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(st(2).params[0], (arofdouble{10, 20, 30}));

    // A file holding only this row is rejected as a whole and leaves station 2 as it was.
    dir.write("bad.mdl", "1 2 3 4\n");
    EXPECT_FALSE(session.OpenModelTable(dir.file("bad.mdl")));
    EXPECT_EQ(st(2).params[0], (arofdouble{10, 20, 30}));

    // A damaged row is passed over and the caller hears of it.
    dir.write("damaged.mdl", " 10 1 2 0\n 20 1 x 2\n 30 1 5\n");
    ReadWarnings warnings;
    // The row containing "x" is skipped with one warning; the other rows give the two values 10
    // and 30.
    ASSERT_TRUE(session.OpenModelTable(dir.file("damaged.mdl"), &warnings));
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_EQ(st(2).params[0], (arofdouble{10, 30}));
}

TEST_F(SessionTableTest, StartModelNeedsABuilder) {
    // With an empty builder, RebuildStartModel fails.
    session.setStartModelBuilder({});
    EXPECT_FALSE(session.RebuildStartModel());
    session.setStartModelBuilder([](const ProfileData&, StationData& s) {
        s.params = {arofdouble{7, 8}, arofdouble{0, 0}};
        s.thick = {3};
        // The builder must fill in the depths itself; the session only uses what it returns.
        DepthsFromThicknesses(s);
        return true;
    });
    // Layer 2 does not exist in the two-layer model built below, so the rebuild clamps the current
    // layer to 1.
    session.setCurrentLayer(0, 2);
    ASSERT_TRUE(session.RebuildStartModel());
    EXPECT_EQ(st(1).params[0], (arofdouble{7, 8}));
    // The bounds are resized to match the new layer count.
    EXPECT_EQ(st(1).bounds[0].size(), 2u);
    EXPECT_EQ(session.currentLayer(), 1);
}

}  // namespace

namespace {

TEST(SessionStartModel, TheBuiltInBuilderGivesAWholeModel) {
    ProfileData p = layeredProfile(1, 2, 8);
    p.header = {0.0, 10.0, 20.0, 0.0};
    p.freqParams = {arofdouble(8, 1.0), arofdouble(8, 1.0)};
    // The observed curve varies with sin(f), so the builder has a curve that is not flat to work
    // from.
    for (int f = 0; f < 8; ++f) p.stations[0].observed[0][0][f] = 100.0 + 40.0 * std::sin(f);
    p.stations[0].pseudoDepth = pseudoDepthsOf(p.periods);
    Session session;
    session.replaceProfile(std::move(p));
    ASSERT_TRUE(session.RebuildStartModel());
    const StationData& s = session.profile().stations[0];
    // Only the shape of the model is checked: one more value than thicknesses, and one depth per
    // value.
    EXPECT_GE(s.layerCount(), 2);
    EXPECT_EQ(s.thick.size() + 1, s.params[0].size());
    EXPECT_EQ(s.depth.size(), s.params[0].size());
    // lastParams equal to params shows that a recompute followed the build.
    EXPECT_EQ(s.lastParams, s.params);  // recomputed
}

}  // namespace
