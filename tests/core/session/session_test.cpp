/*
 * Tests Session as the hub for editing a layered profile: station selection, typed and dragged
 * layer changes, refreshes, undo snapshots, model commands and keys. A Recorder observer collects
 * every notification the session sends. The fixture's station computer copies the first value of
 * the first parameter row into misfit, so status texts and recompute counts show when a model was
 * recomputed. The fixture loads a five-station, four-layer profile whose first parameter row
 * starts as 10, 20, 30, 40, and undo is checked by reading rho after each Undo. UndoHistory's slot
 * reuse is also tested on its own, and the last test runs the default station computer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/session/session.hpp"
#include "tests/core/editing/station_builder.hpp"

using namespace telvor;
using telvor::test::layeredProfile;

namespace {

// Keeps the observer callbacks in the order they arrive, so tests can check the last one or the
// whole sequence.
struct Recorder : SessionObserver {
    std::vector<LayerChange> changes;
    std::vector<int> recomputed;
    std::vector<int> refreshed;
    std::vector<std::pair<int, int>> stationChanges;
    std::vector<std::pair<int, std::string>> texts;
    int replaced = 0;

    void layerChanged(const LayerChange& c) override { changes.push_back(c); }
    void stationModelChanged(const StationRefresh& r) override { refreshed.push_back(r.station); }
    void stationRecomputed(int s) override { recomputed.push_back(s); }
    void currentStationChanged(int p, int c) override { stationChanges.emplace_back(p, c); }
    void profileReplaced() override { ++replaced; }
    void statusText(int panel, const std::string& t) override { texts.emplace_back(panel, t); }
    // Searches from the end so the newest text for a panel wins; returns empty when that panel
    // received nothing.
    std::string lastText(int panel) const {
        for (auto it = texts.rbegin(); it != texts.rend(); ++it)
            if (it->first == panel) return it->second;
        return {};
    }
};

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        session.addObserver(&rec);
        session.setStationComputer([this](ProfileData& p, int i) {
            ++computed;
            // Because misfit follows layer 0's value, the model-error status text shows whether
            // the edited model was recomputed.
            p.stations[i].misfit = p.stations[i].params[0][0];  // something that follows the model
        });
        session.replaceProfile(layeredProfile(5, 4));
    }
    const StationData& st(int i) const { return session.profile().stations[i]; }
    arofdouble rho(int i) const { return st(i).params[0]; }
    // Changes one layer of the current station's first parameter row through the typed path, like
    // a table cell edit, and returns whether the session accepted it.
    bool type(int layer, double value) {
        arofdouble v = rho(session.currentStation());
        v[layer] = value;
        return session.ApplyLayerChange(session.currentStation(), 0, EditMode::WChangeParam, v, layer,
                                        ChangeSource::Typed);
    }

    Session session;
    Recorder rec;
    int computed = 0;
};

TEST_F(SessionTest, LoadingSelectsTheFirstStationWithOneSnapshot) {
    // replaceProfile notifies once, selects station 0 and pushes exactly one snapshot.
    EXPECT_EQ(rec.replaced, 1);
    EXPECT_EQ(session.currentStation(), 0);
    EXPECT_EQ(session.undoHistory().inUse(), 1);
    EXPECT_TRUE(session.undoHistory().justPushed());
}

TEST_F(SessionTest, SelectStationWritesTheStatusTextsAndPushes) {
    session.profile().stations[3].name = "S12";
    session.profile().stations[3].x = 7;
    session.profile().stations[3].misfit = 4.56;
    session.setCurrentLayer(1, 3);
    rec.texts.clear();
    ASSERT_TRUE(session.SelectStation(3));
    // The position is printed with one decimal and followed by the station's layer count.
    EXPECT_EQ(rec.lastText(StatusPanelStation), "Station: S12, position 7.0, 4 layers");
    // A misfit of 4.56 shows with one decimal as "4.6".
    EXPECT_EQ(rec.lastText(StatusPanelModelError), "4.6");
    // The pair is the previous station and the new one.
    EXPECT_EQ(rec.stationChanges.back(), std::make_pair(0, 3));
    EXPECT_EQ(session.undoHistory().inUse(), 2);

    // Out of range, the same station and -1 change nothing; a forced reselect does.
    for (int bad : {-1, 5, 3}) EXPECT_FALSE(session.SelectStation(bad)) << bad;
    EXPECT_EQ(session.currentStation(), 3);
    EXPECT_TRUE(session.SelectStation(3, true));
}

TEST_F(SessionTest, SelectStationClampsTheLayerAndTheActivePlots) {
    ProfileData p = layeredProfile(2, 4);
    // Station 1 gets only two layers, so layer 3 is out of range there.
    p.stations[1] = telvor::test::layeredStation({1, 2}, {0, 0}, {3});
    session.replaceProfile(std::move(p));
    session.setCurrentLayer(0, 3);
    // With these plot counts, the negative chart index and the multi-curve index 5 are both pulled
    // back to 0 on selection.
    session.setPlotCounts(3, 0);
    session.setActiveModelChart(-1);
    session.setActiveMultiCurve(5);
    ASSERT_TRUE(session.SelectStation(1));
    EXPECT_EQ(session.currentLayer(), 1);
    EXPECT_EQ(session.activeModelChart(), 0);
    EXPECT_EQ(session.activeMultiCurve(), 0);
}

TEST_F(SessionTest, TypedValueIsClampedRecomputedAndShown) {
    computed = 0;
    // 1e9 is clamped to the 1e8 upper limit.
    ASSERT_TRUE(type(1, 1e9));
    EXPECT_EQ(rho(0)[1], 1e8);
    EXPECT_EQ(computed, 1);
    ASSERT_FALSE(rec.changes.empty());
    EXPECT_TRUE(rec.changes.back().accepted);
    EXPECT_EQ(session.currentLayer(), 1);
    // "10.0" is the recomputed misfit, which is layer 0's unchanged value.
    EXPECT_EQ(rec.lastText(StatusPanelModelError), "10.0");
}

TEST_F(SessionTest, RefusedValueTellsTheTableAndChangesNothing) {
    // A fixed layer refuses the change: the value stays, nothing is recomputed and nothing is
    // pushed.
    session.profile().stations[0].fixed[0][2] = true;
    computed = 0;
    const int pushes = session.undoHistory().inUse();
    EXPECT_FALSE(type(2, 5));
    EXPECT_FALSE(rec.changes.back().accepted);
    EXPECT_EQ(rho(0)[2], 30);
    EXPECT_EQ(computed, 0);
    EXPECT_EQ(session.undoHistory().inUse(), pushes);
}

TEST_F(SessionTest, ChangeOnAnotherStationMakesItCurrentFirst) {
    arofdouble t = st(2).thick;
    t[0] = 2.5;
    // Station 2 and row 1 are not current, so the session selects them before applying the change.
    ASSERT_TRUE(session.ApplyLayerChange(2, 1, EditMode::WChangeThickness, t, 0, ChangeSource::Typed));
    EXPECT_EQ(session.currentStation(), 2);
    EXPECT_EQ(session.currentRow(), 1);
    EXPECT_EQ(st(2).thick[0], 2.5);
    // The thickness edit moves the depth of the next layer down.
    EXPECT_DOUBLE_EQ(st(2).depth[1], st(2).z + 2.5);
}

TEST_F(SessionTest, DragRecomputesOnlyAtRelease) {
    computed = 0;
    arofdouble v = rho(0);
    for (double x : {11.0, 12.0, 13.0}) {
        v[0] = x;
        // Drag steps apply their values but put off the recompute.
        ASSERT_TRUE(session.ApplyLayerChange(0, 0, EditMode::WChangeParam, v, 0, ChangeSource::Drag));
        EXPECT_TRUE(session.dragInProgress());
    }
    EXPECT_EQ(computed, 0);
    v[0] = 14;
    // The release recomputes once; lastParams keeps the values that recompute used.
    ASSERT_TRUE(session.ApplyLayerChange(0, 0, EditMode::WChangeParam, v, 0, ChangeSource::DragRelease));
    EXPECT_EQ(computed, 1);
    EXPECT_FALSE(session.dragInProgress());
    EXPECT_EQ(st(0).lastParams[0][0], 14);
}

TEST_F(SessionTest, RefreshRecomputesOnlyAStaleModel) {
    // Station 1 has never been computed, so it counts as stale and is recomputed.
    session.RefreshStation(1, true, true, true, true);  // never computed: stale
    EXPECT_EQ(computed, 1);
    rec.refreshed.clear();
    // With the first flag false there is neither a recompute nor a stationModelChanged notice.
    session.RefreshStation(1, false, true, true, true);
    EXPECT_EQ(computed, 1);
    EXPECT_TRUE(rec.refreshed.empty());
    // With the first flag true the station is reported once; the model is now fresh, so it is not
    // recomputed again.
    session.RefreshStation(1, true, false, false, true);
    EXPECT_EQ(rec.refreshed, (std::vector<int>{1}));
}

// --- Undo --------------------------------------------------------------------

TEST_F(SessionTest, OneUndoReturnsToTheStateBeforeEachEdit) {
    // Each typed edit pushes its own snapshot, so every Undo steps back through exactly one edit.
    ASSERT_TRUE(type(0, 50));
    ASSERT_TRUE(type(1, 60));
    ASSERT_TRUE(type(2, 70));
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(rho(0), (arofdouble{50, 60, 30, 40}));
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(rho(0), (arofdouble{50, 20, 30, 40}));
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(rho(0), (arofdouble{10, 20, 30, 40}));
    // After the last Undo the restored model is recomputed, not only copied back.
    EXPECT_EQ(st(0).lastParams[0], rho(0));  // the restored model was recomputed
}

TEST_F(SessionTest, OneUndoTakesBackAWholeDragAndACommand) {
    // The Merge command is one undo step of its own.
    ASSERT_TRUE(session.ModelCommand(ModelCommandKind::Merge));
    const arofdouble merged = rho(0);
    arofdouble v = merged;
    for (double x : {20.0, 30.0, 40.0}) {
        v[1] = x;
        // The drag steps push nothing; the drag together with its release is undone as one step.
        session.ApplyLayerChange(0, 0, EditMode::WChangeParam, v, 1, ChangeSource::Drag);
    }
    session.ApplyLayerChange(0, 0, EditMode::WChangeParam, v, 1, ChangeSource::DragRelease);
    ASSERT_EQ(rho(0)[1], 40);
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(rho(0), merged);
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(rho(0), (arofdouble{10, 20, 30, 40}));
}

TEST_F(SessionTest, UndoWalksBackAcrossStationChanges) {
    ASSERT_TRUE(type(0, 50));
    // Changing station is itself an undo step, and undoing it returns to station 0.
    ASSERT_TRUE(session.SelectStation(2));
    ASSERT_TRUE(session.ModelCommand(ModelCommandKind::Delete));
    ASSERT_TRUE(session.Undo());  // the delete
    EXPECT_EQ(session.currentStation(), 2);
    EXPECT_EQ(st(2).layerCount(), 4);
    ASSERT_TRUE(session.Undo());  // the selection
    EXPECT_EQ(session.currentStation(), 0);
    EXPECT_EQ(rho(0)[0], 50);
    ASSERT_TRUE(session.Undo());  // the edit
    EXPECT_EQ(rho(0)[0], 10);
}

TEST_F(SessionTest, AChangeNobodyRecordedIsKeptBeforeTheNextOne) {
    session.profile().stations[0].params[0][3] = 99;  // e.g. a model table file opened
    // Tells the session the model differs from its last snapshot, so the next edit first keeps
    // this state; Undo then returns to the 99 rather than to the loaded model.
    session.noteUnrecordedChange();
    ASSERT_TRUE(type(0, 50));
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(rho(0), (arofdouble{10, 20, 30, 99}));
}

TEST_F(SessionTest, TheThirtyFirstPushOverwritesTheOldestAndTheLastSnapshotStays) {
    // Thirty pushes after the load snapshot, one more than the history holds, so the oldest slot
    // is overwritten.
    for (int i = 1; i <= 30; ++i) {
        session.profile().stations[0].params[0][0] = i;
        session.PushUndo();
    }
    // 31 pushes in all: the load snapshot (10) is gone, 1 is the oldest.
    EXPECT_EQ(session.undoHistory().inUse(), UndoHistory::SlotCount);
    // Undo is called more times than there are snapshots; the walk stops at the oldest one left,
    // value 1.
    for (int i = 0; i < 40; ++i) session.Undo();
    EXPECT_EQ(rho(0)[0], 1);
    EXPECT_EQ(session.undoHistory().inUse(), 2);
    session.profile().stations[0].params[0][0] = 77;
    session.noteUnrecordedChange();
    // After an unrecorded change, Undo returns to the last snapshot, so the value goes back from
    // 77 to 1.
    session.Undo();
    EXPECT_EQ(rho(0)[0], 1);
}

TEST(UndoHistory, ReusesTheFreeSlotFirstThenTheOldest) {
    UndoHistory h;
    StationData s;
    EXPECT_EQ(h.newest(), -1);
    // Fills every slot with stations 0 to SlotCount - 1 in order.
    for (int i = 0; i < UndoHistory::SlotCount; ++i) h.push(i, s);
    h.release(4);
    // A freed slot is reused before any occupied slot is overwritten.
    h.push(100, s);
    EXPECT_EQ(h.newest(), 4);
    h.push(101, s);  // full: the smallest sequence number, slot 0, goes
    EXPECT_EQ(h.newest(), 0);
    EXPECT_EQ(h.slot(0).station, 101);
    // Slot 1 is not touched, so it still holds station 1.
    EXPECT_EQ(h.slot(1).station, 1);
}

// --- Commands and keys -----------------------------------------------------------

TEST_F(SessionTest, CommandsRefreshRecomputeAndPushOnce) {
    session.setCurrentLayer(0, 1);
    session.setModelAxisRange({0.1, 1000});
    const int before = session.undoHistory().inUse();
    computed = 0;
    // Split on layer 1 raises the layer count from 4 to 5, with one recompute and one snapshot.
    ASSERT_TRUE(session.ModelCommand(ModelCommandKind::Split));
    EXPECT_EQ(st(0).layerCount(), 5);
    EXPECT_EQ(computed, 1);
    EXPECT_EQ(session.undoHistory().inUse(), before + 1);
    // Deleting the half-space leaves the current layer on the new last layer.
    session.setCurrentLayer(0, 4);
    // Layer 4 is the half-space of the split model; after the delete, the current layer moves to
    // the new last layer, 3.
    ASSERT_TRUE(session.ModelCommand(ModelCommandKind::Delete));
    EXPECT_EQ(session.currentLayer(), 3);
}

TEST_F(SessionTest, PasteToFollowingStationsWritesEachAndRecomputesIt) {
    session.SelectStation(1);
    // Station 1 is cut to three layers before it is copied.
    session.ModelCommand(ModelCommandKind::Delete);
    ASSERT_TRUE(session.ModelCommand(ModelCommandKind::Copy));
    session.SelectStation(2);
    computed = 0;
    // The true pastes onto station 2 and every station after it: 2, 3 and 4 each get three layers
    // starting at their own z, with one recompute each.
    ASSERT_TRUE(session.ModelCommand(ModelCommandKind::Paste, true));
    for (int i = 2; i < 5; ++i) {
        EXPECT_EQ(st(i).layerCount(), 3) << i;
        EXPECT_EQ(st(i).depth[0], st(i).z) << i;
    }
    EXPECT_EQ(st(0).layerCount(), 4);
    EXPECT_EQ(computed, 3);
}

TEST_F(SessionTest, ACommandThatIsPartOfALargerOperationTakesNoSnapshot) {
    // A paste of the profile inversion: recorded with the station's
    // inversion, never on its own.
    session.SelectStation(1);
    // The third argument false suppresses the command's own snapshot.
    ASSERT_TRUE(session.ModelCommand(ModelCommandKind::Copy, false, false));
    session.SelectStation(2);
    const arofdouble before = rho(2);
    const int slots = session.undoHistory().inUse();
    computed = 0;
    ASSERT_TRUE(session.ModelCommand(ModelCommandKind::Paste, false, false));
    EXPECT_EQ(rho(2), rho(1));
    EXPECT_EQ(computed, 1);
    EXPECT_EQ(session.undoHistory().inUse(), slots);
    // The caller pushes once the larger operation is finished, so Undo restores station 2's model
    // from before the paste.
    session.PushUndo();  // the operation done
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(session.currentStation(), 2);
    EXPECT_EQ(rho(2), before);
}

TEST_F(SessionTest, PasteWithAnEmptyClipboardDoesNothing) {
    const int before = session.undoHistory().inUse();
    // Nothing has been copied since the load, so Paste fails and pushes nothing.
    EXPECT_FALSE(session.ModelCommand(ModelCommandKind::Paste));
    EXPECT_EQ(session.undoHistory().inUse(), before);
}

TEST_F(SessionTest, KeysStepStationsRunCommandsAndRequestStop) {
    int inverted = -1;
    // The inverter receives the session, and Space calls it on the current station.
    session.setStationInverter([&](Session& s) { inverted = s.currentStation(); });
    // Right and Down each step one station forward, so two presses go from 0 to 2, and Up steps
    // back.
    EXPECT_TRUE(session.HandleKey(SessionKey::Right));
    EXPECT_TRUE(session.HandleKey(SessionKey::Down));
    EXPECT_EQ(session.currentStation(), 2);
    EXPECT_TRUE(session.HandleKey(SessionKey::Up));
    EXPECT_EQ(session.currentStation(), 1);
    EXPECT_TRUE(session.HandleKey(SessionKey::Space));
    EXPECT_EQ(inverted, 1);
    // M merges, which takes station 1 from four layers to three.
    EXPECT_TRUE(session.HandleKey(SessionKey::M));
    EXPECT_EQ(st(1).layerCount(), 3);
    // C copies station 1's three-layer model, Left moves to station 0 and P pastes it there.
    EXPECT_TRUE(session.HandleKey(SessionKey::C));
    EXPECT_TRUE(session.HandleKey(SessionKey::Left));
    EXPECT_TRUE(session.HandleKey(SessionKey::P));
    EXPECT_EQ(st(0).layerCount(), 3);
    EXPECT_FALSE(session.stopRequested());
    // Escape only sets the stop request; it does not change the profile.
    EXPECT_TRUE(session.HandleKey(SessionKey::Escape));
    EXPECT_TRUE(session.stopRequested());
    // Letters map regardless of case, and a letter with no key gives an empty result.
    EXPECT_EQ(sessionKeyForLetter('m'), SessionKey::M);
    EXPECT_EQ(sessionKeyForLetter('S'), SessionKey::S);
    EXPECT_FALSE(sessionKeyForLetter('x'));
}

}  // namespace

namespace {

// No computer is installed, so RefreshStation uses the default forward step; it fills
// calculated[1][0] with nonzero values and leaves a finite misfit.
TEST(SessionForward, TheDefaultComputerIsTheStationForwardStep) {
    ProfileData p = layeredProfile(2, 3, 6);
    p.header = {1.0, 10.0, 20.0, 0.0};
    p.freqParams = {arofdouble(6, 1.0), arofdouble(6, 1.0)};
    for (StationData& s : p.stations)
        for (auto& rows : s.calculated) rows = {arofdouble(6, 0.0)};
    Session session;
    session.replaceProfile(std::move(p));
    session.RefreshStation(0, true, true, true, true);
    const StationData& s = session.profile().stations[0];
    ASSERT_EQ(s.calculated[1][0].size(), 6u);
    EXPECT_NE(s.calculated[1][0][0], 0.0);
    EXPECT_TRUE(std::isfinite(s.misfit));
}

}  // namespace
