/*
 * Runs inversions through the session: the current station, a range of stations, or a closure that
 * inverts whichever station is current when it is called. InvertCurrentStation wraps the caller's
 * callbacks so that the session's stop flag can end a run and each event refreshes the station's
 * views. It records an undo step before the run and another after a run that inverted.
 * InvertProfile selects each station of the range in turn and, depending on the profile style,
 * pastes a copied model into it before inverting it.
 */
#include "core/inversion/profile_inversion.hpp"

#include <algorithm>

#include "core/session/session.hpp"

namespace telvor {

// The stop flag is cleared first, so a stop left over from an earlier run does not end this one at
// once. With no current station the result is a default InversionResult.
InversionResult InvertCurrentStation(Session& session, const InversionSettings& settings,
                                     const InversionCallbacks& callbacks) {
    session.clearStop();
    const int c = session.currentStation();
    if (!session.hasStation(c)) return {};
    // A state nobody recorded yet stays reachable by Undo.
    if (!session.undoHistory().justPushed()) session.PushUndo();

    InversionCallbacks cb;
    // Progress goes on only while the caller's callback (when there is one) agrees and no stop was
    // requested, so a stop asked for mid-run makes InvertStation see false.
    cb.progress = [&](const InversionProgress& p) {
        const bool goOn = !callbacks.progress || callbacks.progress(p);
        return goOn && !session.stopRequested();
    };
    cb.notify = [&](InversionEvent e) {
        // The views show the model as it goes; the table refills on its own event.
        if (e == InversionEvent::ModelChanged)
            session.RefreshStation(c, false, true, false, false);
        else
            session.RefreshStation(c, true, false, false, false);
        if (callbacks.notify) callbacks.notify(e);
    };
    const InversionResult r = InvertStation(session.profile(), c, settings, cb);
    // The second undo step is recorded only after a run that changed the model.
    if (r.inverted) {
        session.RefreshStation(c, true, true, true, false);
        session.PushUndo();
    }
    return r;
}

ProfileRunResult InvertProfile(Session& session, int first, int last, const InversionSettings& settings,
                               double alarmError, const ProfileRunCallbacks& callbacks) {
    ProfileRunResult run;
    session.clearStop();
    if (!session.hasStation(first)) return run;
    // Clamps the range to the last station. For example, with 5 stations, first 2 and last 9 run
    // stations 2 to 4.
    last = std::min(last, session.stationCount() - 1);
    if (last < first) return run;
    if (session.currentStation() != first) session.SelectStation(first);

    InversionSettings set = settings;
    // A single station gets no paste, so it is inverted from its own model.
    if (first == last) set.profileStyle = ProfileStyle::CurrentStationModel;
    const ProfileStyle style = set.profileStyle;

    // The first station's model is copied once before the loop. The pasting styles put it into
    // each station, and PreviousStationModel re-copies each station's result after it is inverted.
    session.ModelCommand(ModelCommandKind::Copy);
    for (int i = first; i <= last && !session.stopRequested(); ++i) {
        const int c = session.currentStation();
        if (style != ProfileStyle::CurrentStationModel) session.ModelCommand(ModelCommandKind::Paste);
        ProfileStationRun station;
        station.station = c;
        // The misfit is read before the inversion, which may change it.
        station.modelErrorBefore = session.profile().stations[static_cast<std::size_t>(c)].misfit;
        station.result = InvertCurrentStation(session, set, callbacks.inversion);
        run.stations.push_back(station);
        if (callbacks.stationDone) callbacks.stationDone(c, station.result);
        if (session.stopRequested()) {
            run.stopped = true;
            break;
        }
        // No question follows the last station, since nothing comes after it. A station that was
        // not inverted raises no question either. A false answer marks the run cancelled, which is
        // kept apart from stopped.
        const double error = session.profile().stations[static_cast<std::size_t>(c)].misfit;
        // NaN (nothing to compare) raises no question; neither does a station
        // that was passed over.
        if (i < last && station.result.inverted && error > alarmError && callbacks.confirmBigError &&
            !callbacks.confirmBigError(c, error)) {
            run.cancelled = true;
            break;
        }
        if (style == ProfileStyle::PreviousStationModel) session.ModelCommand(ModelCommandKind::Copy);
        if (i != last) session.SelectStation(c + 1);
    }
    return run;
}

// Settings are read each time the closure runs, not when it is made, so later changes to the
// settings take effect.
StationInverter makeStationInverter(std::function<InversionSettings()> settings, InversionCallbacks callbacks) {
    return [settings = std::move(settings), callbacks = std::move(callbacks)](Session& session) {
        InversionSettings set = settings ? settings() : InversionSettings{};
        // A single station is inverted from its own model.
        set.profileStyle = ProfileStyle::CurrentStationModel;
        InvertCurrentStation(session, set, callbacks);
    };
}

}  // namespace telvor
