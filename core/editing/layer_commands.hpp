#pragma once
// The layer commands on one station: split, delete, merge, copy and paste.
// Each returns false and leaves the station unchanged when it is refused.

#include "core/data/profile.hpp"
#include "core/editing/edit_settings.hpp"

namespace telvor {

// Horizontal range of the model axis the split of the first layer and of the
// half-space reaches to (depths below the model top, m).
struct AxisRange {
    double min = 0.0;
    double max = 0.0;
    bool isSet() const { return min > 0.0 && max > min; }
};

// A decade above the first and below the last boundary, for when no chart
// gives its range.
AxisRange defaultAxisRange(const StationData& s);

// Depth below z of the boundary a split of `layer` inserts: the geometric mean
// of the layer's top and bottom (the axis ends stand in for the missing top of
// the first layer and bottom of the half-space). NaN when it does not fall
// strictly inside the layer.
double splitBoundary(const StationData& s, int layer, const AxisRange& axis);

// Splits `layer` at splitBoundary: the upper copy starts without bounds,
// limits or lock, the lower one keeps them.
bool SplitLayer(StationData& s, int layer, const AxisRange& axis);
// Removes `layer`; a model keeps at least two layers.
bool DeleteLayer(StationData& s, int layer);
// Merges `layer` with the one below (the half-space with the one above);
// parameters are averaged geometrically or arithmetically by their scale kind.
bool MergeLayers(StationData& s, int layer, const EditSettings& settings);

// The model with its attributes and the station's parameter flags.
void CopyModel(const StationData& from, StationData& clipboard);
bool clipboardHoldsModel(const StationData& clipboard);
// Writes the copied model onto `to` below its own model top; a parameter the
// copied model does not use gets its default value in every layer.
bool PasteModel(const StationData& clipboard, StationData& to, const EditSettings& settings);

}  // namespace telvor
