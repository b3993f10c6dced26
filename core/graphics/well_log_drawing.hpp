#pragma once
// Geometry of the well logs over the model section: the strip each well
// occupies, its value range, the log curve and the rows of a strip picture.

#include <functional>
#include <optional>
#include <vector>

#include "core/graphics/picture_geometry.hpp"
#include "core/graphics/well_logs.hpp"

namespace telvor {

// True when the well's position lies in the shown range left .. right.
bool wellShown(const carotagedata& w, double left, double right);

// stripLeft/stripRight from the half width in percent of |right - left|.
void setStripExtent(carotagedata& w, double left, double right);

struct WellValueRange {
    double lo = 0.0;
    double hi = 0.0;
};

// The well's own range, widened (level modes 0 and 1) to the other shown wells of its group.
WellValueRange wellValueRange(const std::vector<carotagedata>& wells, std::size_t i, double left, double right);

// Depth the samples are measured from: the relief at the well in the relief
// and interpolated modes, the model top of its column in the flat mode.
double wellDepthOffset(const carotagedata& w, int drawMode);

// Curve points in data coordinates (position, depth): lo at stripLeft, hi at stripRight.
std::vector<PointF> wellCurve(const carotagedata& w, const WellValueRange& range, int drawMode);

// The rectangle a strip picture spans, in data coordinates (x, depth).
RectF wellStripExtent(const carotagedata& w, int drawMode);

// Sets the strip extent of every well shown in left .. right and returns the
// rectangle (x, depth) their curves and strips cover, so the section's axes can
// hold them whole; nullopt when no well is shown.
std::optional<RectF> shownWellsExtent(std::vector<carotagedata>& wells, double left, double right, int drawMode);

struct StripRow {
    enum Kind { None, Line, Fill } kind = None;
    int colour = 0;
    int style = 0;           // brush style: 0 solid, 1 clear, 2..7 hatches, 8 and above patterns
    bool separator = false;  // a black line across the row: the style changed here
};

// One entry per pixel row of a strip h pixels high. Strip kind 2 takes colour
// and style codes from the file; kinds 1 and 3 colour each row by its value
// (by exp of it for a logarithmic log) through `valueColour`.
std::vector<StripRow> wellStripRows(const carotagedata& w, int h, const std::function<int(double)>& valueColour);

}  // namespace telvor
