#include "core/session/profile_inversion.hpp"

#include <algorithm>

#include "core/session/session.hpp"

namespace telvor {

namespace {

// Inverts the current station with the views told as it goes; records nothing.
InversionResult invertUnrecorded(Session& session, const InversionSettings& settings,
                                 const InversionCallbacks& callbacks) {
    session.clearStop();
    const int c = session.currentStation();
    if (!session.hasStation(c)) return {};
    InversionCallbacks cb;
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
    if (r.inverted) session.RefreshStation(c, true, true, true, false);
    return r;
}

}  // namespace

InversionResult InvertCurrentStation(Session& session, const InversionSettings& settings,
                                     const InversionCallbacks& callbacks) {
    if (!session.hasStation(session.currentStation())) {
        session.clearStop();
        return {};
    }
    // A state nobody recorded yet stays reachable by Undo.
    if (!session.undoHistory().justPushed()) session.PushUndo();
    const InversionResult r = invertUnrecorded(session, settings, callbacks);
    // A station that kept its start model is where it was.
    if (r.inverted && !r.keptStart()) session.PushUndo();
    return r;
}

ProfileRunResult InvertProfile(Session& session, int first, int last, const InversionSettings& settings,
                               double alarmError, const ProfileRunCallbacks& callbacks) {
    ProfileRunResult run;
    session.clearStop();
    if (!session.hasStation(first)) return run;
    last = std::min(last, session.stationCount() - 1);
    if (last < first) return run;
    // Each station's part of the run is one undo step back to the state its
    // selection recorded: the paste, the inversion and the copy in between
    // take no snapshots of their own.
    if (session.currentStation() != first)
        session.SelectStation(first);
    else if (!session.undoHistory().justPushed())
        session.PushUndo();

    InversionSettings set = settings;
    if (first == last) set.profileStyle = ProfileStyle::CurrentStationModel;
    const ProfileStyle style = set.profileStyle;

    session.ModelCommand(ModelCommandKind::Copy, false, false);
    bool unrecorded = false;  // the current station changed since its selection was recorded
    for (int i = first; i <= last && !session.stopRequested(); ++i) {
        const int c = session.currentStation();
        if (style != ProfileStyle::CurrentStationModel)
            unrecorded = session.ModelCommand(ModelCommandKind::Paste, false, false) || unrecorded;
        ProfileStationRun station;
        station.station = c;
        station.modelErrorBefore = session.profile().stations[static_cast<std::size_t>(c)].misfit;
        station.result = invertUnrecorded(session, set, callbacks.inversion);
        unrecorded = unrecorded || station.result.inverted;
        run.stations.push_back(station);
        if (callbacks.stationDone) callbacks.stationDone(c, station.result);
        if (session.stopRequested()) {
            run.stopped = true;
            break;
        }
        const double error = session.profile().stations[static_cast<std::size_t>(c)].misfit;
        // NaN (nothing to compare) raises no question; neither does a station
        // that was passed over.
        if (i < last && station.result.inverted && error > alarmError && callbacks.confirmBigError &&
            !callbacks.confirmBigError(c, error)) {
            run.cancelled = true;
            break;
        }
        if (style == ProfileStyle::PreviousStationModel) session.ModelCommand(ModelCommandKind::Copy, false, false);
        if (i != last) {
            // The just-pushed flag still stands from this station's selection,
            // so selecting the next one records no intermediate state.
            session.SelectStation(c + 1);
            unrecorded = false;
        }
    }
    if (unrecorded) session.PushUndo();
    if (set.escapeLocalMinima && !run.stopped && !run.cancelled && !session.stopRequested()) {
        std::vector<int> inverted;
        for (const ProfileStationRun& r : run.stations)
            if (r.result.inverted) inverted.push_back(r.station);
        run.escape = escapeLocalMinima(session.profile(), inverted, set, 0,
                                       [&] { return !session.stopRequested(); });
        bool changed = false;
        for (const EscapeStation& e : run.escape.stations)
            if (e.rescued) {
                session.RefreshStation(e.station, true, true, true, false);
                changed = true;
            }
        if (changed) session.PushUndo();
    }
    return run;
}

StationInverter makeStationInverter(std::function<InversionSettings()> settings, InversionCallbacks callbacks) {
    return [settings = std::move(settings), callbacks = std::move(callbacks)](Session& session) {
        InversionSettings set = settings ? settings() : InversionSettings{};
        // A single station is inverted from its own model.
        set.profileStyle = ProfileStyle::CurrentStationModel;
        InvertCurrentStation(session, set, callbacks);
    };
}

}  // namespace telvor
