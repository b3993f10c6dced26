/*
 * Edits observed data across every station as one undo step. editStations records the state
 * before, runs the edit on each station, refreshes only the stations it changed and records the
 * state after. When nothing changed, no second record is made. SetFrequencyWeight sets one weight
 * per station, and DeleteFrequencies clears the listed frequencies in every row of every kind.
 */
#include "core/session/data_edits.hpp"

#include <cmath>

namespace telvor {

namespace {

// Runs `edit` on every station; the changed ones are refreshed and the whole
// edit is one undo step, as a point grading is.
template <class Edit>
int editStations(Session& session, Edit&& edit) {
    if (!session.undoHistory().justPushed()) session.PushUndo();
    std::vector<int> changed;
    for (int i = 0; i < session.stationCount(); ++i)
        if (edit(session.profile().stations[static_cast<std::size_t>(i)])) changed.push_back(i);
    if (changed.empty()) return 0;
    session.noteUnrecordedChange();
    for (int i : changed) session.RefreshStation(i, true, false, false, false);
    session.PushUndo();
    return static_cast<int>(changed.size());
}

template <class T>
bool inRange(const std::vector<T>& v, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < v.size();
}

}  // namespace

int SetFrequencyWeight(Session& session, int kind, int row, int frequency, double weight) {
    // The negated range test also rejects NaN, because every comparison with NaN is false.
    if (kind < 0 || kind >= DataKindCount || !(weight >= 0.0 && weight <= 1.0)) return 0;
    const auto k = static_cast<std::size_t>(kind);
    return editStations(session, [&](StationData& s) {
        if (!s.dataPresent[k] || !inRange(s.observed[k], row) || !inRange(s.weights[k], row)) return false;
        const arofdouble& obs = s.observed[k][static_cast<std::size_t>(row)];
        arofdouble& w = s.weights[k][static_cast<std::size_t>(row)];
        if (!inRange(obs, frequency) || !inRange(w, frequency)) return false;
        const auto f = static_cast<std::size_t>(frequency);
        // A missing observation, or a weight already equal to the new one, counts as no change, so
        // such a station is neither counted nor refreshed.
        if (obs[f] == MissingValue || w[f] == weight) return false;
        w[f] = weight;
        return true;
    });
}

int DeleteFrequencies(Session& session, const std::vector<int>& frequencies) {
    if (frequencies.empty()) return 0;
    return editStations(session, [&](StationData& s) {
        bool changed = false;
        // Only entries that differ from the clearing value count as changes, and out-of-range
        // frequencies are skipped. Deleting the same list twice therefore returns 0 the second
        // time.
        const auto clear = [&](ararofdouble& rows, double value) {
            for (arofdouble& r : rows)
                for (int f : frequencies)
                    if (inRange(r, f) && r[static_cast<std::size_t>(f)] != value) {
                        r[static_cast<std::size_t>(f)] = value;
                        changed = true;
                    }
        };
        for (std::size_t k = 0; k < DataKindCount; ++k) {
            clear(s.observed[k], MissingValue);
            clear(s.calculated[k], MissingValue);
            clear(s.weights[k], 0.0);
        }
        return changed;
    });
}

}  // namespace telvor
