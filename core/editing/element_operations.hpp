#pragma once
// The model table's operations on elements: lock, free, limits and defaults,
// applied to one element, a layer row or a whole column.

#include <utility>
#include <vector>

#include "core/data/profile.hpp"
#include "core/editing/edit_settings.hpp"

namespace telvor {

enum class TableOperation { Lock, Free, UserLimits, DefaultLimits, DefaultValues };

// What a table operation reaches: one element (quantity, layer), every
// element of a layer row (its parameters, thickness and top), or one quantity
// in every layer.
enum class TableTargetKind { Element, Row, Column };

struct TableTarget {
    TableTargetKind kind = TableTargetKind::Element;
    int quantity = 0;  // for Element and Column
    int layer = 0;     // for Element and Row
};

// The limit-setting rule: a (min, max) pair is refused unless min <= max,
// min >= 0 and it lies within the quantity's absolute range; (0, 0) always
// passes and clears. An unlocking pair (min < max, or (0, 0)) is also kept as
// the element's limits. bounds := pair, and the value is clamped into it.
bool applyLimitRule(StationData& s, int quantity, int index, complex pair, const EditSettings& settings);

// One operation on one element. The model top (depth 0) takes none; a depth
// takes only Lock, Free and Default limits (a depth has no default limits, so
// that clears them). False when the element took nothing.
bool applyElementOperation(StationData& s, int quantity, int index, TableOperation op, complex userPair,
                           const EditSettings& settings);

// The (quantity, index) elements a target reaches on this station.
std::vector<std::pair<int, int>> targetElements(const StationData& s, const TableTarget& target);

// Applies `op` to every element of the target and recomputes the depths.
// Returns how many elements took it.
int applyTableOperation(StationData& s, const TableTarget& target, TableOperation op, complex userPair,
                        const EditSettings& settings);

// Limits p percent around a value: by factor (1 + p/100) for thicknesses and
// logarithmic parameters; by p % of the value for linear ones, kept inside
// the absolute range (a value of 0 gets (absolute bottom, p)).
inline constexpr double MinAutoPercent = 1.0;
inline constexpr double MaxAutoPercent = 2000.0;
complex autoLimits(double value, int quantity, double percent, const EditSettings& settings);
// "Auto" on the limits tab: User limits p % around every element of a
// quantity. Returns how many elements took them; none for p outside 1..2000.
int applyAutoLimits(StationData& s, int quantity, double percent, const EditSettings& settings);

// A Min or Max typed on the limits tab is taken when min <= value <= max and
// the value is not negative.
bool limitsAcceptable(double min, double value, double max);

// The pair the "Limites dialog" starts with for a target.
complex userLimitsStart(const StationData& s, const TableTarget& target, const EditSettings& settings);

}  // namespace telvor
