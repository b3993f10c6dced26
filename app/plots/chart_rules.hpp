#pragma once
// What the curve-and-model chart draws, worked out without a widget: error
// bars from weights, the model staircase, the hit test on it, the layer
// marker, the point-weight menu and the scrolling of a row of charts.

#include <QString>

#include <array>
#include <vector>

#include "core/data/profile.hpp"

namespace telvor::app {

// Relative error bar of a point of weight w: |1 - w| / 2, capped at 0.99.
double errorBarFraction(double weight);

// Staircase of a parameter: point 0 at the left edge with layer 0's value,
// point n at the top of layer n (below the model top), and a closing point
// repeating the last value at the right edge.
struct StairPoint {
    double x = 0.0;
    double y = 0.0;
};
std::vector<StairPoint> modelStaircase(const StationData& s, int param, double leftEdge, double rightEdge);

// A step of the staircase under the mouse: a horizontal step (a layer's
// value) or a vertical step (a boundary, 1 .. layers - 1).
enum class HitKind { None = -1, Horizontal = 0, Vertical = 1 };
struct StairHit {
    HitKind kind = HitKind::None;
    int index = -1;  // layer for a horizontal step, boundary for a vertical one
    int side = -1;   // 0 left axis, 1 right axis
    double distance = 0.0;
};
inline constexpr double HitPixels = 4.0;
// `pixels` holds the staircase of each side in pixels (empty where a side
// draws no parameter). The nearest step within 4 pixels wins; on equal
// distance the one met first (left side, horizontal steps first) stays.
StairHit hitTest(const std::array<std::vector<StairPoint>, 2>& pixels, double mx, double my);

// Where the layer marker sits on a staircase: in the middle of the layer's
// step, geometric on a logarithmic horizontal axis.
StairPoint layerMarker(const std::vector<StairPoint>& stair, int layer, bool logAxis);

// The nine items of the point-weight menu, in menu order.
struct WeightItem {
    QString text;
    double weight = 1.0;
    int direction = 0;  // 0 the point, 1 to the last point, -1 from the first
};
const std::array<WeightItem, 9>& weightItems();
// Sets the weights of curve `curve` of data kind `kind` as item `item` says,
// for the data element `point`. False when nothing was there to grade.
bool gradePoints(StationData& s, int kind, int curve, int point, int item);

// The drawn point of a curve that carries its "fr" label, or -1: style 0 the
// first point, 1 point `order` of the curve that is `order`-th at the
// station (its last point when shorter), 2 the last point, else none.
int curveLabelPoint(int labelStyle, int order, int drawnCount);
// "fr" and the 1-based entry of the second abscissa that curve `curve`
// holds, found through the station's row markers.
QString curveLabelText(const StationData& s, int curve);
// Whether drawn point j ends its line: the profile was changed and the
// frequency's zero entry differs from the next frequency's.
bool lineBreaksAfter(const ProfileData& p, int dataIndex, int nextDataIndex);

// Data element of a drawn point: drawn points skip the no-value marker.
std::vector<int> drawnDataIndices(const arofdouble& observed);

// The stations a row of charts shows after `station` became current, and
// which chart is active. A station beyond the row scrolls it forward with
// the station in the last chart, one before it scrolls it back with the
// station in the first; one inside only moves the active chart.
struct ChartRow {
    std::vector<int> stations;
    int active = 0;
};
ChartRow scrollChartRow(const std::vector<int>& shown, int station, int stationCount);

// Axis titles and legend texts, with real Greek letters and subscripts.
QString parameterSymbol(int param);
QString parameterTitle(int param);  // with the unit
QString dataSymbol(const ProfileData& p, int kind);
QString dataTitle(const ProfileData& p, int kind);
// "ρₐ_o", or "ρₐ_o2" for the second of several curves.
QString curveTitle(const ProfileData& p, int kind, bool observed, int curve, int curveCount);

}  // namespace telvor::app
