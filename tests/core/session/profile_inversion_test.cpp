/*
 * Tests profile inversion through a session. InvertProfile walks the stations of a range in order
 * and inverts each one from a start model chosen by the profile style. Callbacks report each
 * station's result, ask before going on when a misfit exceeds the alarm level, and see iteration
 * progress. The profiles come from slowly changing three-layer earths with 2 % noise and start
 * models built from each curve. The tests compare runs with separate single-station inversions,
 * and check cancel and stop, one undo step per station, the stop flag being cleared for the next
 * run, and the re-inversion of stranded stations after a run.
 */
#include "core/session/profile_inversion.hpp"

#include <gtest/gtest.h>

#include <map>

#include "core/inversion/start_model.hpp"
#include "tests/core/inversion/synthetic_profile.hpp"

namespace telvor {
namespace {

using Model = std::array<arofdouble, 3>;  // resistivities, permittivities, thicknesses

// Groups the three value lists so that two models compare with a single ==.
Model modelOf(const StationData& s) { return {s.params[0], s.params[1], s.thick}; }

// Stations over slowly changing three-layer earths with 2 % noise, each with
// a start model from its own curve.
ProfileData walkProfile(int stations) {
    // Station i has a top resistivity of 100 + 20i and a first thickness of 2 + 0.2i. Station 3,
    // for example, has 160 and 2.6.
    std::vector<test::LayeredModel> truth;
    for (int i = 0; i < stations; ++i)
        truth.push_back({{100.0 + 20.0 * i, 10.0, 300.0}, {5.0, 5.0, 5.0}, {2.0 + 0.2 * i, 4.0}});
    ProfileData p = test::syntheticProfile(truth, 0.0, 0, 20, 0.02);
    StartModelSettings st;
    st.layers = 3;
    st.initialValue[KindPermittivity] = 5.0;
    // Each station gets a three-layer start model with a permittivity of 5 and is computed, so its
    // misfit and responses belong to that start model before any run.
    for (std::size_t i = 0; i < p.stations.size(); ++i) {
        BuildStartModel(p.stations[i], st);
        ComputeStation(p, static_cast<int>(i), true);
    }
    return p;
}

// Four iterations keep runs short. The default style inverts each station from its own current
// model.
InversionSettings fewIterations(ProfileStyle style = ProfileStyle::CurrentStationModel) {
    InversionSettings set;
    set.iterations = 4;
    set.profileStyle = style;
    return set;
}

// The model each station had when its inversion began: after the station
// became current, the first whole-station refresh is the paste of its start
// model (or, without a paste, the first iteration, which is too late: the
// station's model before the run is taken then).
struct StartModels : SessionObserver {
    explicit StartModels(Session& s) : session(s) {}
    // Arms capture for the station that has just become current.
    void currentStationChanged(int, int current) override { pending = current; }
    void stationModelChanged(const StationRefresh& r) override {
        // Only the first whole-station refresh (refreshAll, rebuild and rescale together) after
        // selection is taken as the start. Clearing pending makes later refreshes from the
        // iterations leave it alone.
        if (r.station == pending && r.refreshAll && r.rebuild && r.rescale) {
            starts[r.station] = modelOf(session.profile().stations[r.station]);
            pending = -1;
        }
    }
    Session& session;
    int pending = -1;
    std::map<int, Model> starts;
};

class ProfileRun : public ::testing::Test {
protected:
    void SetUp() override { session.replaceProfile(walkProfile(4)); }
    const StationData& st(int i) const { return session.profile().stations[static_cast<std::size_t>(i)]; }
    Session session;
};

TEST_F(ProfileRun, EachStyleStartsEveryStationFromItsModel) {
    const std::vector<Model> before = {modelOf(st(0)), modelOf(st(1)), modelOf(st(2)), modelOf(st(3))};
    for (ProfileStyle style : {ProfileStyle::StartStationModel, ProfileStyle::PreviousStationModel}) {
        session.replaceProfile(walkProfile(4));
        session.SelectStation(1);
        StartModels starts(session);
        session.addObserver(&starts);
        // Armed by hand, because station 1 became current before the observer was added, so no
        // selection change reports it.
        starts.pending = 1;
        std::vector<Model> inverted(4);
        ProfileRunCallbacks cb;
        cb.stationDone = [&](int s, const InversionResult& r) {
            EXPECT_TRUE(r.inverted);
            inverted[s] = modelOf(st(s));
        };
        // The alarm level of 50 % is far above the misfits, so no question is asked during this
        // run.
        const ProfileRunResult run = InvertProfile(session, 1, 3, fewIterations(style), 50.0, cb);
        session.removeObserver(&starts);
        ASSERT_EQ(run.stations.size(), 3u);
        EXPECT_FALSE(run.stopped || run.cancelled);
        EXPECT_EQ(session.currentStation(), 3);
        for (int s = 1; s <= 3; ++s) {
            ASSERT_TRUE(starts.starts.count(s)) << s;
            // Start: the model station 1 had before the run; previous: the
            // model just inverted at the station before (station 1 itself
            // starts from its own).
            const Model& expected =
                style == ProfileStyle::StartStationModel || s == 1 ? before[1] : inverted[s - 1];
            EXPECT_EQ(starts.starts[s], expected) << static_cast<int>(style) << " station " << s;
            EXPECT_EQ(run.stations[s - 1].station, s);
        }
        // Station 0 lies outside the range 1..3.
        EXPECT_EQ(modelOf(st(0)), before[0]);  // before the first station: untouched
    }
}

// With the current-station style and escape off, a run gives exactly the models that four separate
// inversions give.
TEST_F(ProfileRun, CurrentStationModelGivesWhatSeparateInversionsGive) {
    Session separate;
    separate.replaceProfile(walkProfile(4));
    InversionSettings set = fewIterations();
    set.escapeLocalMinima = false;  // a step after the run, which separate inversions do not take
    InvertProfile(session, 0, 3, set, 50.0);
    for (int s = 0; s < 4; ++s) {
        separate.SelectStation(s);
        InvertCurrentStation(separate, set);
        EXPECT_EQ(modelOf(st(s)), modelOf(separate.profile().stations[s])) << s;
    }
}

TEST_F(ProfileRun, ARunOfTheLastStationInvertsItFromItsOwnModel) {
    Session single;
    single.replaceProfile(walkProfile(4));
    single.SelectStation(3);
    InvertCurrentStation(single, fewIterations());

    session.SelectStation(2);
    session.ModelCommand(ModelCommandKind::Copy);  // a clipboard the run must not paste
    session.SelectStation(3);
    // With the previous-station style there is no earlier inverted station in a one-station run,
    // so it starts from its own model, not from the copied station 2.
    const ProfileRunResult run = InvertProfile(session, 3, 3, fewIterations(ProfileStyle::PreviousStationModel), 50.0);
    ASSERT_EQ(run.stations.size(), 1u);
    EXPECT_EQ(modelOf(st(3)), modelOf(single.profile().stations[3]));
    EXPECT_EQ(session.currentStation(), 3);
}

TEST_F(ProfileRun, BigModelErrorAsksAndCancelStaysAtThatStation) {
    std::vector<std::pair<int, double>> asked;
    ProfileRunCallbacks cb;
    cb.confirmBigError = [&](int s, double e) {
        asked.emplace_back(s, e);
        return s != 2;  // Cancel at station 2
    };
    // The noise leaves about 1.6 %, above an alarm level of 0.5 %.
    const ProfileRunResult run = InvertProfile(session, 0, 3, fewIterations(), 0.5, cb);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].first, 0);
    EXPECT_EQ(asked[2].first, 2);
    EXPECT_EQ(asked[2].second, st(2).misfit);
    EXPECT_TRUE(run.cancelled);
    EXPECT_EQ(run.stations.size(), 3u);
    EXPECT_EQ(session.currentStation(), 2);

    // Continue every time: asked for each station but the last.
    session.replaceProfile(walkProfile(4));
    asked.clear();
    // The comma operator records the question and then returns true.
    cb.confirmBigError = [&](int s, double e) { return asked.emplace_back(s, e), true; };
    const ProfileRunResult all = InvertProfile(session, 0, 3, fewIterations(), 0.5, cb);
    EXPECT_EQ(all.stations.size(), 4u);
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_FALSE(all.cancelled);

    // Below the alarm level nobody is asked.
    session.replaceProfile(walkProfile(4));
    asked.clear();
    InvertProfile(session, 0, 3, fewIterations(), 50.0, cb);
    EXPECT_TRUE(asked.empty());
}

TEST_F(ProfileRun, StopFlagEndsTheRunAtTheStationItWasSetIn) {
    ProfileRunCallbacks cb;
    int samples = 0;
    cb.inversion.progress = [&](const InversionProgress&) {
        // The stop is requested at the third progress sample of station 1. The run ends after that
        // station, with two results, and station 2 is never touched.
        if (session.currentStation() == 1 && ++samples == 3) session.requestStop();
        return true;
    };
    const Model untouched = modelOf(st(2));
    const ProfileRunResult run = InvertProfile(session, 0, 3, fewIterations(), 50.0, cb);
    EXPECT_TRUE(run.stopped);
    ASSERT_EQ(run.stations.size(), 2u);
    EXPECT_TRUE(run.stations[1].result.stopped);
    EXPECT_EQ(session.currentStation(), 1);
    EXPECT_EQ(modelOf(st(2)), untouched);
    // The next run starts with the flag cleared.
    EXPECT_EQ(InvertProfile(session, 1, 3, fewIterations(), 50.0).stations.size(), 3u);
}

// A station with every value and thickness fixed, and one with only the first data kind present,
// are not inverted and raise no question. Only station 0 is asked about, since station 3 is last.
TEST_F(ProfileRun, StationsThatCannotBeInvertedArePassedOverWithoutAQuestion) {
    StationData& s1 = session.profile().stations[1];
    for (auto& f : s1.fixed) std::fill(f.begin(), f.end(), true);
    std::fill(s1.thickFixed.begin(), s1.thickFixed.end(), true);
    session.profile().stations[2].dataPresent = {true, false, false};
    std::vector<int> asked;
    ProfileRunCallbacks cb;
    cb.confirmBigError = [&](int s, double) { return asked.push_back(s), true; };
    const ProfileRunResult run = InvertProfile(session, 0, 3, fewIterations(), 0.5, cb);
    ASSERT_EQ(run.stations.size(), 4u);
    EXPECT_FALSE(run.stations[1].result.inverted);
    EXPECT_FALSE(run.stations[2].result.inverted);
    EXPECT_TRUE(run.stations[3].result.inverted);
    EXPECT_EQ(asked, std::vector<int>{0});
}

// A stop flag left from earlier does not cut a current-station inversion short. All four
// iterations run, the misfit drops, the last parameters follow, and one Undo restores the model.
TEST_F(ProfileRun, CurrentStationInversionIsOneUndoStepAndRunsDespiteAnEarlierStop) {
    session.SelectStation(2);
    const Model before = modelOf(st(2));
    const double errorBefore = st(2).misfit;
    session.requestStop();  // left over from an earlier run
    const InversionResult r = InvertCurrentStation(session, fewIterations());
    ASSERT_TRUE(r.inverted);
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(r.iterations, 4);
    EXPECT_LT(st(2).misfit, errorBefore);
    EXPECT_EQ(st(2).lastParams, st(2).params);
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(modelOf(st(2)), before);
}

// Undoing from the last station back makes each station current in turn and restores its model
// from before the run. The previous station still holds its inverted model until its own Undo.
TEST_F(ProfileRun, EachStationOfARunIsOneUndoStepBackToItsModelBeforeTheRun) {
    // More stations than the history would hold at three snapshots each.
    constexpr int n = 12;
    for (ProfileStyle style : {ProfileStyle::StartStationModel, ProfileStyle::PreviousStationModel}) {
        session.replaceProfile(walkProfile(n));
        std::vector<Model> before, after;
        for (int s = 0; s < n; ++s) before.push_back(modelOf(st(s)));
        InversionSettings set = fewIterations(style);
        set.iterations = 2;
        const ProfileRunResult run = InvertProfile(session, 0, n - 1, set, 100.0);
        ASSERT_EQ(run.stations.size(), static_cast<std::size_t>(n));
        for (int s = 0; s < n; ++s) after.push_back(modelOf(st(s)));
        for (int k = n - 1; k >= 0; --k) {
            ASSERT_TRUE(session.Undo()) << k;
            EXPECT_EQ(session.currentStation(), k);
            // Never the pasted start model: the model the station had before.
            EXPECT_EQ(modelOf(st(k)), before[k]) << static_cast<int>(style) << " station " << k;
            if (k > 0) {
                EXPECT_EQ(modelOf(st(k - 1)), after[k - 1]) << k;
            }
        }
    }
}

// The inverter asks for its settings once, at the key press. Although these settings name the
// previous-station style, the result equals a current-station inversion of station 1.
TEST_F(ProfileRun, SpaceKeyInvertsTheCurrentStationWithTheSettingsOfTheMoment) {
    InversionSettings set = fewIterations(ProfileStyle::PreviousStationModel);
    int asked = 0;
    session.setStationInverter(makeStationInverter([&] { return ++asked, set; }));
    session.SelectStation(1);

    Session expected;
    expected.replaceProfile(walkProfile(4));
    expected.SelectStation(1);
    InvertCurrentStation(expected, fewIterations(ProfileStyle::CurrentStationModel));

    EXPECT_TRUE(session.HandleKey(SessionKey::Space));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(modelOf(st(1)), modelOf(expected.profile().stations[1]));
}

// A station the run leaves far above its neighbours is inverted again from
// their models after the run, as one more undo step.
TEST_F(ProfileRun, StrandedStationIsInvertedAgainAfterTheRunAndUndoneInOneStep) {
    // A plain run without escape finds which stations strand. The test is skipped if none do.
    InversionSettings set = fewIterations();
    set.escapeLocalMinima = false;
    Session plain;
    plain.replaceProfile(walkProfile(4));
    InvertProfile(plain, 0, 3, set, 50.0);
    const std::vector<int> stranded = strandedStations(plain.profile(), {0, 1, 2, 3});
    if (stranded.empty()) GTEST_SKIP() << "no station of this profile strands";

    set.escapeLocalMinima = true;
    const ProfileRunResult run = InvertProfile(session, 0, 3, set, 50.0);
    ASSERT_EQ(run.escape.stations.size(), stranded.size());
    // Each escape entry starts from the plain run's misfit and never ends above it. A rescued
    // station ends strictly below it.
    for (const EscapeStation& e : run.escape.stations) {
        EXPECT_EQ(e.errorBefore, plain.profile().stations[e.station].misfit);
        EXPECT_LE(st(e.station).misfit, e.errorBefore);
        if (e.rescued) {
            EXPECT_LT(st(e.station).misfit, e.errorBefore);
        }
    }
    // A single Undo takes the escape step back, returning the first escaped station to its
    // plain-run model.
    if (run.escape.rescuedCount() > 0) {
        const int s = run.escape.stations.front().station;
        session.Undo();
        EXPECT_EQ(modelOf(st(s)), modelOf(plain.profile().stations[s]));
    }
}

}  // namespace
}  // namespace telvor
