#pragma once
// Validating and storing one model value: the rule every edit goes through.

#include "core/data/profile.hpp"
#include "core/editing/edit_settings.hpp"

namespace telvor {

// What SetLayerValue sets: a layer parameter (of `row`), a thickness or a
// layer-top depth.
inline constexpr int KindParameter = 0;
inline constexpr int KindThickness = 1;
inline constexpr int KindDepth = 2;

// Clamps into the absolute range, then into the element's bounds when set.
double clampToBounds(double value, const complex& absolute, const complex& element);
// Strictly inside the absolute range (when set) and inside the element's bounds.
bool passesWithoutClamping(double value, const complex& absolute, const complex& element);

// Stores `value` as element `index` of the given kind when the rules allow it.
// A parameter is clamped and the result says whether the stored value
// changed; a thickness is clamped and kept only when every depth it moves
// stays inside its bounds; a depth must lie strictly between its neighbours,
// is clamped to its own bounds and kept only when both thicknesses it moves
// pass. Fixed elements, indices out of range, MissingValue and non-finite
// values are refused. A refusal leaves the station unchanged.
bool SetLayerValue(StationData& s, int row, int kind, double value, int index,
                   const EditSettings& settings);

}  // namespace telvor
