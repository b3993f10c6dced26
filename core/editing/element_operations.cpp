/*
 * Applies the table operations (lock, free, user or default limits, default values) to single
 * elements of a station, each addressed by quantity and index. applyTableOperation expands a
 * target into the elements that exist with targetElements, runs applyElementOperation on each, and
 * then recomputes depths from thicknesses. The limit-setting cases all go through applyLimitRule.
 * Each element carries three attributes that work together: bounds (what editing is held to),
 * limits (the unlocked range that Free brings back) and a fixed flag. applyAutoLimits builds one
 * pair per element with autoLimits and feeds it to the same rule.
 */
#include "core/editing/element_operations.hpp"

#include <algorithm>

#include "core/editing/model_elements.hpp"

namespace telvor {

namespace {

// Max is tested before min; the only caller has already checked min <= max, so the result lies in
// [re, im].
void clampValue(StationData& s, int quantity, int index, const complex& pair) {
    double& v = valuesOf(s, quantity)[index];
    if (v > pair.im) v = pair.im;
    if (v < pair.re) v = pair.re;
}

}  // namespace

bool applyLimitRule(StationData& s, int quantity, int index, complex pair, const EditSettings& settings) {
    if (!hasElement(s, quantity, index)) return false;
    const bool none = isUnbounded(pair);
    if (!none) {
        const complex abs = settings.absoluteBounds(quantity);
        // Written negated so that a NaN min or max is refused along with a reversed pair; a
        // negative min is refused too.
        if (!(pair.re <= pair.im) || pair.re < 0.0) return false;
        // The absolute range is checked only when the quantity has one.
        if (!isUnbounded(abs) && (pair.re < abs.re || pair.im > abs.im)) return false;
    }
    // A pair with min equal to max pins the element through its bounds but leaves the stored
    // limits, which Free later restores, as they were.
    if (pair.re < pair.im || none) limitsOf(s, quantity)[index] = pair;
    boundsOf(s, quantity)[index] = pair;
    // A depth is never moved here: its neighbours fix where it may go.
    if (!none && quantity != QuantityDepth) clampValue(s, quantity, index, pair);
    return true;
}

bool applyElementOperation(StationData& s, int quantity, int index, TableOperation op, complex userPair,
                           const EditSettings& settings) {
    if (!hasElement(s, quantity, index)) return false;
    if (quantity == QuantityDepth &&
        (index == 0 || op == TableOperation::UserLimits || op == TableOperation::DefaultValues))
        return false;
    switch (op) {
        case TableOperation::Lock: {
            // Straight to the bounds: a lock must never touch the limits that
            // Free brings back, not even for a value of 0.
            const double v = valuesOf(s, quantity)[index];
            fixedOf(s, quantity)[index] = true;
            boundsOf(s, quantity)[index] = {v, v};
            return true;
        }
        // Free works in two steps: on a locked element it only unlocks and puts the saved limits
        // back as bounds; on an unlocked one it clears both bounds and limits. Two Frees on a
        // locked element therefore leave it unbounded.
        case TableOperation::Free:
            if (fixedOf(s, quantity)[index]) {
                fixedOf(s, quantity)[index] = false;
                boundsOf(s, quantity)[index] = limitsOf(s, quantity)[index];
            } else {
                boundsOf(s, quantity)[index] = {};
                limitsOf(s, quantity)[index] = {};
            }
            return true;
        case TableOperation::UserLimits: return applyLimitRule(s, quantity, index, userPair, settings);
        case TableOperation::DefaultLimits:
            return applyLimitRule(s, quantity, index, settings.defaultLimits(quantity), settings);
        case TableOperation::DefaultValues:
            valuesOf(s, quantity)[index] =
                quantity == QuantityThickness ? settings.DefaultThickness : settings.DefaultValue[quantity];
            // The element's own stored limits are applied again to set its bounds and pull the new
            // default value inside them; the rule's result is ignored, so the element counts as
            // done even when the rule refuses.
            applyLimitRule(s, quantity, index, limitsOf(s, quantity)[index], settings);
            return true;
    }
    // Reached only for a value outside the enumerators.
    return false;
}

std::vector<std::pair<int, int>> targetElements(const StationData& s, const TableTarget& target) {
    std::vector<std::pair<int, int>> out;
    // Pairs the target names but the station lacks are dropped here, so a row reaches only the
    // quantities that have an element at that layer.
    auto add = [&](int q, int i) {
        if (hasElement(s, q, i)) out.emplace_back(q, i);
    };
    switch (target.kind) {
        case TableTargetKind::Element: add(target.quantity, target.layer); break;
        case TableTargetKind::Row:
            for (int q = 0; q < QuantityCount; ++q) add(q, target.layer);
            break;
        case TableTargetKind::Column:
            // An invalid quantity gives an empty list.
            if (isValidQuantity(target.quantity))
                for (int i = 0; i < static_cast<int>(valuesOf(s, target.quantity).size()); ++i)
                    add(target.quantity, i);
            break;
    }
    return out;
}

int applyTableOperation(StationData& s, const TableTarget& target, TableOperation op, complex userPair,
                        const EditSettings& settings) {
    normalizeAttributes(s);
    int done = 0;
    for (const auto& [q, i] : targetElements(s, target))
        done += applyElementOperation(s, q, i, op, userPair, settings) ? 1 : 0;
    // Depths are recomputed afterwards because default values and clamping can change thicknesses.
    DepthsFromThicknesses(s);
    return done;
}

complex autoLimits(double value, int quantity, double percent, const EditSettings& settings) {
    const double p = percent / 100.0;
    // Example: value 10 at 50 % gives p = 0.5 and the pair (6.67, 15), which is symmetric on a log
    // axis.
    if (quantity == QuantityThickness || settings.isLogScale(quantity)) return {value / (1.0 + p), value * (1.0 + p)};
    const complex abs = settings.absoluteBounds(quantity);
    // Here the raw percent, not p, becomes the max: a value of 0 at 50 % gives (absolute bottom,
    // 50).
    if (value == 0.0) return {abs.re, percent};
    // Example: value 10 at 50 % gives (5, 15), which is then cut to the absolute range; a negative
    // value yields min > max, which applyLimitRule refuses.
    return {std::max(value - value * p, abs.re), std::min(value + value * p, abs.im)};
}

int applyAutoLimits(StationData& s, int quantity, double percent, const EditSettings& settings) {
    // Written negated so that a NaN percent is refused; quantities above QuantityThickness get no
    // auto limits.
    if (!(percent >= MinAutoPercent && percent <= MaxAutoPercent) || quantity < 0 ||
        quantity > QuantityThickness)
        return 0;
    normalizeAttributes(s);
    int done = 0;
    for (int i = 0; i < static_cast<int>(valuesOf(s, quantity).size()); ++i) {
        const complex pair = autoLimits(valuesOf(s, quantity)[i], quantity, percent, settings);
        // Elements the rule refuses keep their attributes and are not counted.
        done += applyLimitRule(s, quantity, i, pair, settings) ? 1 : 0;
    }
    DepthsFromThicknesses(s);
    return done;
}

bool limitsAcceptable(double min, double value, double max) {
    // Example: (2, 5, 10) passes, while (2, 1, 10) and (-5, -1, 0) do not.
    return min <= value && value <= max && value >= 0.0;
}

complex userLimitsStart(const StationData& s, const TableTarget& target, const EditSettings& settings) {
    // A row starts from quantity 0.
    const int q = target.kind == TableTargetKind::Row ? 0 : target.quantity;
    if (target.kind == TableTargetKind::Element && hasElement(s, q, target.layer)) {
        const complex own = limitsOf(s, q)[target.layer];
        // Only a single element with limits of its own starts from them; every other target starts
        // from the defaults, which are the absolute thickness bounds for thicknesses.
        if (!isUnbounded(own)) return own;
    }
    return q == QuantityThickness ? settings.ThicknessBounds : settings.defaultLimits(q);
}

}  // namespace telvor
