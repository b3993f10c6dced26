#pragma once
// Edits of a station's observations made from the curve plots: point
// weights and the shift of a whole observed row. Each is one undo step and
// ends in the station's refresh, so every view of the station follows.

#include <functional>

#include "core/data/profile.hpp"

namespace telvor {

class Session;

// Runs `edit` on `station`, which becomes current first. The state before
// the edit is recorded, the model error recomputed from the new data, the
// views told and the state after recorded. False (nothing recorded after)
// when the edit reports that it changed nothing.
bool EditStationData(Session& session, int station, const std::function<bool(StationData&)>& edit,
                     bool rescale = false);

// Shifts every observed value of row `row` of data kind `kind`: multiplied
// by e^amount when `logarithmic`, `amount` added otherwise. Absent values
// stay absent.
bool ShiftObservedRow(Session& session, int station, int kind, int row, double amount, bool logarithmic);

// The shift of one value, as ShiftObservedRow applies it.
double shiftedValue(double value, double amount, bool logarithmic);

}  // namespace telvor
