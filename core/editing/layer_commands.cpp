/*
 * Carries out the layer commands on one station's model. Split, delete and merge first normalize
 * the attribute arrays, then edit the parameter, thickness and depth arrays in step through
 * insertElement and eraseElement. Afterwards they rebuild either depths or thicknesses from the
 * other so the two agree. Commands that remove a boundary also clear the depth attributes from the
 * edited layer down. Copy and paste move the model and its attributes through a separate
 * StationData that serves as the clipboard.
 */
#include "core/editing/layer_commands.hpp"

#include <cmath>
#include <limits>

#include "core/editing/layer_value.hpp"
#include "core/editing/model_elements.hpp"

namespace telvor {

namespace {

// Returned by splitBoundary when no boundary can be placed.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

int layersOf(const StationData& s) { return s.layerCount(); }

// Depth attributes below a removed boundary no longer belong to the same
// boundaries, so they start over.
void resetDepthAttributesFrom(StationData& s, int from) {
    for (int k = std::max(from, 0); k < static_cast<int>(s.depth.size()); ++k)
        clearAttributes(s, QuantityDepth, k);
}

}  // namespace

AxisRange defaultAxisRange(const StationData& s) {
    const int n = layersOf(s);
    // Falls back to (1, 100) when there are fewer than two layers or the depth list does not match
    // the layer count.
    if (n < 2 || s.depth.size() != static_cast<std::size_t>(n)) return {1.0, 100.0};
    const double first = s.depth[1] - s.z;
    const double last = s.depth[n - 1] - s.z;
    // Also falls back when the boundaries are not positive and ascending, NaN included. Example: a
    // first boundary 10 m and a last one 500 m below the top give (1, 5000).
    if (!(first > 0.0) || !(last >= first)) return {1.0, 100.0};
    return {first / 10.0, last * 10.0};
}

double splitBoundary(const StationData& s, int layer, const AxisRange& axis) {
    const int n = layersOf(s);
    if (layer < 0 || layer >= n || s.depth.size() != static_cast<std::size_t>(n)) return NaN;
    const double top = s.depth[layer] - s.z;
    double upper = top;
    double lower = layer + 1 < n ? s.depth[layer + 1] - s.z : axis.max;
    if (n == 1) {
        upper = axis.min;
        lower = axis.max;
    } else if (layer == 0) {
        upper = axis.min;
    }
    // Example: a layer from 10 m to 1000 m splits at 100 m; the first layer above a 100 m
    // boundary, with axis.min 1, splits at 10 m.
    const double d = std::sqrt(upper * lower);
    // The boundary must lie strictly below the layer's top and, except for the half-space,
    // strictly above its bottom; a NaN from a negative product also fails.
    const bool inside = std::isfinite(d) && d > top && (layer + 1 >= n || d < s.depth[layer + 1] - s.z);
    return inside ? d : NaN;
}

bool SplitLayer(StationData& s, int layer, const AxisRange& axis) {
    normalizeAttributes(s);
    const int n = layersOf(s);
    // An index past the last layer splits the half-space; a negative one is refused by
    // splitBoundary.
    if (n > 0 && layer >= n) layer = n - 1;
    const double d = splitBoundary(s, layer, axis);
    if (!std::isfinite(d)) return false;
    // Each parameter of the layer is duplicated in place, giving two layers with the same values.
    for (int k = 0; k < ParamKindCount; ++k) insertElement(s, k, layer, s.params[k][layer]);
    // The new boundary is stored as an absolute depth offset by z; inserting it before the
    // thickness lets ThicknessesFromDepths fill the 0.0 placeholder from the new depths.
    insertElement(s, QuantityDepth, layer + 1, s.z + d);
    insertElement(s, QuantityThickness, layer, 0.0);
    ThicknessesFromDepths(s);
    return true;
}

bool DeleteLayer(StationData& s, int layer) {
    normalizeAttributes(s);
    const int n = layersOf(s);
    if (layer < 0 || layer >= n || n <= 2) return false;
    // Deleting the half-space drops the last thickness and the last boundary, so the layer above
    // becomes the half-space. Deleting any other layer removes its thickness and its bottom
    // boundary, and DepthsFromThicknesses lifts every layer below by that thickness. Example:
    // thicknesses 10, 20, 30 with layer 1 deleted leave 10, 30 and boundaries at 10 and 40.
    const bool halfSpace = layer == n - 1;
    for (int k = 0; k < ParamKindCount; ++k) eraseElement(s, k, layer);
    eraseElement(s, QuantityThickness, halfSpace ? n - 2 : layer);
    eraseElement(s, QuantityDepth, halfSpace ? layer : layer + 1);
    DepthsFromThicknesses(s);
    resetDepthAttributesFrom(s, layer);
    return true;
}

bool MergeLayers(StationData& s, int layer, const EditSettings& settings) {
    normalizeAttributes(s);
    const int n = layersOf(s);
    if (layer < 0 || layer >= n || n <= 2) return false;
    // The half-space merges upward; any other layer merges with the one below.
    const int upper = layer == n - 1 ? layer - 1 : layer;
    const int lower = upper + 1;
    for (int k = 0; k < ParamKindCount; ++k) {
        const double v = s.params[k][upper];
        const double w = s.params[k][lower];
        const double mean = settings.isLogScale(k) ? std::sqrt(v * w) : (v + w) / 2.0;
        // The lower element stays with its attributes; a fixed one keeps its value.
        eraseElement(s, k, upper);
        // SetLayerValue also clamps the mean to the remaining element's bounds. Example: 10 and
        // 1000 merge to 100 on a log scale and to 505 arithmetically.
        SetLayerValue(s, k, KindParameter, mean, upper, settings);
    }
    // Two finite layers add their thicknesses into the lower one's entry, so its thickness
    // attributes survive; merging into the half-space just drops the upper thickness, since the
    // half-space has none.
    if (lower < n - 1) {
        const double sum = s.thick[upper] + s.thick[lower];
        eraseElement(s, QuantityThickness, upper);
        s.thick[upper] = sum;
    } else {
        eraseElement(s, QuantityThickness, upper);
    }
    // The boundary between the pair goes, and the depths are rebuilt from the new thicknesses.
    eraseElement(s, QuantityDepth, lower);
    DepthsFromThicknesses(s);
    resetDepthAttributesFrom(s, upper);
    return true;
}

void CopyModel(const StationData& from, StationData& clipboard) {
    // Starting from an empty StationData leaves every field not copied below at its default.
    clipboard = StationData{};
    clipboard.z = from.z;
    clipboard.params = from.params;
    clipboard.thick = from.thick;
    clipboard.depth = from.depth;
    clipboard.bounds = from.bounds;
    clipboard.thickBounds = from.thickBounds;
    clipboard.depthBounds = from.depthBounds;
    clipboard.fixed = from.fixed;
    clipboard.thickFixed = from.thickFixed;
    clipboard.depthFixed = from.depthFixed;
    clipboard.limits = from.limits;
    clipboard.thickLimits = from.thickLimits;
    clipboard.depthLimits = from.depthLimits;
    clipboard.paramPresent = from.paramPresent;
    normalizeAttributes(clipboard);
}

bool clipboardHoldsModel(const StationData& clipboard) { return clipboard.layerCount() > 0; }

bool PasteModel(const StationData& clipboard, StationData& to, const EditSettings& settings) {
    if (!clipboardHoldsModel(clipboard)) return false;
    to.params = clipboard.params;
    to.bounds = clipboard.bounds;
    to.fixed = clipboard.fixed;
    to.limits = clipboard.limits;
    to.thick = clipboard.thick;
    to.thickBounds = clipboard.thickBounds;
    to.thickFixed = clipboard.thickFixed;
    to.thickLimits = clipboard.thickLimits;
    // Depths are rebuilt from the pasted thicknesses under the target's own z; depth locks are
    // copied, but depth bounds and limits start empty.
    DepthsFromThicknesses(to);
    to.depthFixed = clipboard.depthFixed;
    to.depthBounds.assign(to.depth.size(), complex{});
    to.depthLimits.assign(to.depth.size(), complex{});
    for (int k = 0; k < ParamKindCount; ++k)
        if (!clipboard.paramPresent[k]) to.params[k].assign(to.params[k].size(), settings.DefaultValue[k]);
    normalizeAttributes(to);
    return true;
}

}  // namespace telvor
