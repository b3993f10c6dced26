/*
 * Sets one parameter, thickness or depth value of a layer, with SetLayerValue choosing the setter
 * by kind. Each setter refuses locked elements and clamps the new value, first to the absolute
 * range and then to the element's own bounds. For thickness and depth, the setter rebuilds the
 * other array and rolls the change back when a dependent value would fall outside its bounds.
 */
#include "core/editing/layer_value.hpp"

#include <cmath>

#include "core/editing/model_elements.hpp"

namespace telvor {

namespace {

// An index past the attribute array counts as not locked.
bool isFixed(const StationData& s, int quantity, int index) {
    const arofbool& f = fixedOf(s, quantity);
    return static_cast<std::size_t>(index) < f.size() && f[index];
}

complex boundsAt(const StationData& s, int quantity, int index) {
    const arofcomplex& b = boundsOf(s, quantity);
    // An index past the array gets a default pair, which the bound checks pass to isUnbounded.
    return static_cast<std::size_t>(index) < b.size() ? b[index] : complex{};
}

bool setParameter(StationData& s, int row, double value, int index, const EditSettings& settings) {
    if (row < 0 || row >= ParamKindCount) return false;
    arofdouble& list = s.params[row];
    if (static_cast<std::size_t>(index) >= list.size() || isFixed(s, row, index)) return false;
    const double v = clampToBounds(value, settings.ParameterBounds[row], boundsAt(s, row, index));
    const double old = list[index];
    list[index] = v;
    // True only when the clamped value differs from the old one; a value clamped back to where it
    // was counts as no change.
    return v != old;
}

bool setThickness(StationData& s, double value, int index, const EditSettings& settings) {
    if (static_cast<std::size_t>(index) >= s.thick.size() || isFixed(s, QuantityThickness, index))
        return false;
    const double old = s.thick[index];
    s.thick[index] = clampToBounds(value, settings.ThicknessBounds, boundsAt(s, QuantityThickness, index));
    // The depths below are checked against their own bounds alone, with no absolute range; on
    // failure the old thickness and depths are restored, so the station is unchanged.
    DepthsFromThicknesses(s);
    // Only the depths below the layer moved; the ones above keep whatever they had.
    for (std::size_t k = static_cast<std::size_t>(index) + 1; k < s.depth.size(); ++k) {
        if (!passesWithoutClamping(s.depth[k], {}, boundsAt(s, QuantityDepth, static_cast<int>(k)))) {
            s.thick[index] = old;
            DepthsFromThicknesses(s);
            return false;
        }
    }
    return true;
}

bool setDepth(StationData& s, double value, int index, const EditSettings& settings) {
    const std::size_t n = s.depth.size();
    const auto i = static_cast<std::size_t>(index);
    if (index < 1 || i >= n || isFixed(s, QuantityDepth, index)) return false;
    // The raw value must lie strictly between the neighbouring boundaries before any clamping.
    if (!(value > s.depth[i - 1]) || (i + 1 < n && !(value < s.depth[i + 1]))) return false;
    const double old = s.depth[i];
    // Depths have no absolute range, only the element's own bounds.
    s.depth[i] = clampToBounds(value, {}, boundsAt(s, QuantityDepth, index));
    ThicknessesFromDepths(s);
    // Only the two thicknesses around the boundary moved.
    for (std::size_t k = i - 1; k <= i && k < s.thick.size(); ++k) {
        if (!passesWithoutClamping(s.thick[k], settings.ThicknessBounds,
                                   boundsAt(s, QuantityThickness, static_cast<int>(k)))) {
            s.depth[i] = old;
            ThicknessesFromDepths(s);
            return false;
        }
    }
    return true;
}

}  // namespace

double clampToBounds(double value, const complex& absolute, const complex& element) {
    if (!isUnbounded(absolute)) {
        // The element bounds are applied second, so they win where the two ranges disagree.
        // Example: absolute (1, 1000), element (5, 50) and value 2000 give 1000, then 50.
        if (value <= absolute.re) value = absolute.re;
        if (value >= absolute.im) value = absolute.im;
    }
    if (!isUnbounded(element)) {
        if (value < element.re) value = element.re;
        if (value > element.im) value = element.im;
    }
    return value;
}

bool passesWithoutClamping(double value, const complex& absolute, const complex& element) {
    if (!std::isfinite(value)) return false;
    // The absolute range is exclusive here and the element bounds inclusive: with absolute (1,
    // 1000) the value 1000 fails, while with element bounds (5, 50) the value 50 passes.
    if (!isUnbounded(absolute) && (value <= absolute.re || value >= absolute.im)) return false;
    if (!isUnbounded(element) && (value < element.re || value > element.im)) return false;
    return true;
}

bool SetLayerValue(StationData& s, int row, int kind, double value, int index,
                   const EditSettings& settings) {
    // The MissingValue marker, non-finite values and negative indices are refused before dispatch;
    // an unknown kind returns false.
    if (value == MissingValue || !std::isfinite(value) || index < 0) return false;
    switch (kind) {
        case KindParameter: return setParameter(s, row, value, index, settings);
        case KindThickness: return setThickness(s, value, index, settings);
        case KindDepth: return setDepth(s, value, index, settings);
        default: return false;
    }
}

}  // namespace telvor
