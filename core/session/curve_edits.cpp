/*
 * Applies edits to one station's observations as a single undo step. EditStationData makes the
 * station current, records the state before if that is not already done, runs the edit, recomputes
 * the misfit, refreshes the views and records the state after. ShiftObservedRow uses it to shift
 * one observed row.
 */
#include "core/session/curve_edits.hpp"

#include <algorithm>
#include <cmath>

#include "core/forward/station_forward.hpp"
#include "core/session/session.hpp"

namespace telvor {

bool EditStationData(Session& session, int station, const std::function<bool(StationData&)>& edit, bool rescale) {
    if (!session.hasStation(station) || !edit) return false;
    // Editing a station's data makes it current, like a model edit does.
    if (station != session.currentStation()) session.SelectStation(station);
    if (!session.undoHistory().justPushed()) session.PushUndo();
    StationData& s = session.profile().stations[static_cast<std::size_t>(station)];
    // When the edit reports no change, the second record is skipped.
    if (!edit(s)) return false;
    session.noteUnrecordedChange();
    // The response stays; the fit to the new data does not.
    ModelError(s);
    session.RefreshStation(station, false, false, rescale, false);
    session.PushUndo();
    return true;
}

double shiftedValue(double value, double amount, bool logarithmic) {
    // Missing values keep their marker, so a shift cannot turn them into real values.
    if (isMissing(value)) return value;
    // For example, a logarithmic amount of ln 2 doubles each value.
    return logarithmic ? value * std::exp(amount) : value + amount;
}

bool ShiftObservedRow(Session& session, int station, int kind, int row, double amount, bool logarithmic) {
    // A zero or non-finite amount, a bad kind or a negative row is rejected before any undo step
    // is recorded.
    if (kind < 0 || kind >= DataKindCount || row < 0 || !std::isfinite(amount) || amount == 0.0) return false;
    return EditStationData(
        session, station,
        [&](StationData& s) {
            ararofdouble& obs = s.observed[static_cast<std::size_t>(kind)];
            if (static_cast<std::size_t>(row) >= obs.size()) return false;
            for (double& v : obs[static_cast<std::size_t>(row)]) v = shiftedValue(v, amount, logarithmic);
            return true;
        },
        true);
}

}  // namespace telvor
