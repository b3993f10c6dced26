/*
 * Tests the layer summary tool on a session of three stations, where station 1 has ten layers
 * whose resistivities fall into three groups near 100, 1000 and 10, and station 2 has only two
 * layers. The tool opens on the current station and keeps a preview copy. While open, it follows
 * the session's station selection and edits made elsewhere. Apply writes the summary as one undo
 * step and computes the station once, and the tool then goes on from the applied model. Closing
 * stops the following and refreshes the view without recomputing.
 */
#include <gtest/gtest.h>

#include "core/session/layer_summary_tool.hpp"
#include "tests/core/editing/station_builder.hpp"

using namespace telvor;
using telvor::test::layeredProfile;
using telvor::test::layeredStation;

namespace {

class SummaryToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProfileData p = layeredProfile(3, 3);
        p.stations[1] = layeredStation({100, 104, 97, 101, 1000, 1030, 980, 10, 10.3, 9.8},
                                       {2, 4, 6, 8, 10, 12, 14, 16, 18, 20},
                                       {1, 1.2, 1.4, 1.6, 1.8, 2, 2.2, 2.4, 2.6});
        p.stations[2] = layeredStation({10, 100}, {1, 2}, {5});
        // The computer only counts calls, so tests can tell how many recomputes an action caused.
        session.setStationComputer([this](ProfileData&, int) { ++computed; });
        session.replaceProfile(std::move(p));
        session.SelectStation(1);
    }
    const StationData& st(int i) const { return session.profile().stations[i]; }

    Session session;
    // Declared after session, so the session is constructed before the tool that is given it.
    LayerSummaryTool tool{session};
    int computed = 0;
};

TEST_F(SummaryToolTest, OpensAtLevelTwentyOnTheFirstParameter) {
    tool.open();
    EXPECT_EQ(tool.level(), 20);
    EXPECT_EQ(tool.parameter(), 0);
    EXPECT_TRUE(tool.canApply());
    EXPECT_EQ(tool.summary().groupCount(), 3);
}

// The fixed flag is set directly and noted to the session. Undo then brings back this flag
// together with the ten-layer model, while apply replaces it with three layers whose flags are
// cleared.
TEST_F(SummaryToolTest, ApplyIsOneUndoStepAndTheToolGoesOnFromTheAppliedModel) {
    session.profile().stations[1].fixed[0][0] = true;
    session.noteUnrecordedChange();
    const arofdouble before = st(1).params[0];
    tool.open();
    computed = 0;
    ASSERT_TRUE(tool.apply());
    EXPECT_EQ(st(1).layerCount(), 3);
    EXPECT_FALSE(st(1).fixed[0][0]);
    EXPECT_EQ(computed, 1);
    EXPECT_EQ(tool.copy().layerCount(), 3);  // a second Apply starts from here
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(st(1).params[0], before);
    EXPECT_TRUE(st(1).fixed[0][0]);
}

TEST_F(SummaryToolTest, LevelControls) {
    tool.open();
    // A comma is taken as the decimal point. Non-numbers, values outside 0..100 and empty text are
    // refused and leave 35.5 in place.
    EXPECT_TRUE(tool.setLevelText("35,5"));
    EXPECT_EQ(tool.level(), 35.5);
    for (const char* bad : {"abc", "100.5", "-1", ""}) EXPECT_FALSE(tool.setLevelText(bad)) << bad;
    EXPECT_EQ(tool.level(), 35.5);
    // Steps are clamped: 35.5 + 70 gives 100, and 100 − 110 gives 0.
    tool.stepLevel(70);
    EXPECT_EQ(tool.level(), 100);
    tool.stepLevel(-110);
    EXPECT_EQ(tool.level(), 0);
}

// Parameter 1 is not present at the station, so the choice falls back to parameter 0.
TEST_F(SummaryToolTest, AnUnusedParameterFallsBackToTheFirst) {
    session.profile().stations[1].paramPresent = {true, false};
    tool.open();
    tool.setParameter(1);
    EXPECT_EQ(tool.parameter(), 0);
}

// stepStation moves the session itself from station 1 to 2. Two layers cannot be summarised, so
// apply fails and pushes no undo entry.
TEST_F(SummaryToolTest, ATwoLayerStationCannotBeApplied) {
    tool.open();
    tool.stepStation(1);
    EXPECT_EQ(session.currentStation(), 2);
    EXPECT_FALSE(tool.canApply());
    const int pushes = session.undoHistory().inUse();
    EXPECT_FALSE(tool.apply());
    EXPECT_EQ(st(2).layerCount(), 2);
    EXPECT_EQ(session.undoHistory().inUse(), pushes);
}

// A selection made elsewhere re-targets the preview to station 0. Apply then writes station 0's
// summary and leaves station 1 with ten layers.
TEST_F(SummaryToolTest, FollowsAStationChosenElsewhereAndAppliesOnlyWhatItPreviewed) {
    tool.open();
    const arofdouble station0 = st(0).params[0];
    session.SelectStation(0);  // a chart or key, not the tool's own Left/Right
    EXPECT_EQ(tool.station(), 0);
    EXPECT_EQ(tool.copy().params[0], station0);
    ASSERT_TRUE(tool.apply());
    EXPECT_EQ(st(1).layerCount(), 10);  // the station first previewed is untouched
    for (double rho : st(0).params[0]) EXPECT_LT(rho, 31.0);  // station 0's own values, not station 1's
    EXPECT_EQ(tool.copy().params[0], st(0).params[0]);
}

// Deleting a layer outside the tool renews the preview to the new count, and Undo restores the ten
// layers. After close, the tool stays on station 1 when another station is selected.
TEST_F(SummaryToolTest, AnEditElsewhereRenewsThePreview) {
    tool.open();
    ASSERT_TRUE(session.ModelCommand(ModelCommandKind::Delete));
    EXPECT_EQ(tool.copy().layerCount(), st(1).layerCount());
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(tool.copy().layerCount(), 10);
    tool.close();
    session.SelectStation(2);  // closed: no longer follows
    EXPECT_EQ(tool.station(), 1);
}

// The refresh sent on close has rebuild false, and the counting computer is not called.
TEST_F(SummaryToolTest, ClosingRefreshesWithoutRecomputing) {
    struct Seen : SessionObserver {
        bool rebuild = true;
        void stationModelChanged(const StationRefresh& r) override { rebuild = r.rebuild; }
    } seen;
    session.addObserver(&seen);
    tool.open();
    computed = 0;
    tool.close();
    EXPECT_EQ(computed, 0);
    EXPECT_FALSE(seen.rebuild);
}

}  // namespace
