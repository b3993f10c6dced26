/*
 * Plain computations behind the model chart, free of any widget: they take station and profile
 * data or pixel coordinates and return values. modelStaircase turns a station's layers into step
 * points. The chart draws those points and converts them to pixels for hitTest, and layerMarker
 * finds the marker's place on the same points. gradePoints writes a menu choice from weightItems
 * into the station's weights. The remaining functions pick curve labels, line breaks, scrolled
 * chart rows and axis texts.
 */
#include "app/plots/chart_rules.hpp"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace telvor::app {

double errorBarFraction(double weight) {
    // Weight 1 gives no bar, 0.5 gives 0.25 of the value each way, and 0 gives 0.5. Weights of 3
    // and above, or -1 and below, are capped at 0.99, so the lower bar of a positive value stays
    // above zero.
    const double e = std::abs(1.0 - weight) / 2.0;
    return e >= 1.0 ? 0.99 : e;
}

std::vector<StairPoint> modelStaircase(const StationData& s, int param, double leftEdge, double rightEdge) {
    std::vector<StairPoint> out;
    // An unknown parameter or an empty layer list yields no points.
    if (param < 0 || param >= ParamKindCount) return out;
    const arofdouble& v = s.params[static_cast<std::size_t>(param)];
    const int n = static_cast<int>(v.size());
    if (n == 0) return out;
    out.reserve(static_cast<std::size_t>(n) + 1);
    out.push_back({leftEdge, v[0]});
    for (int k = 1; k < n; ++k) {
        // Boundary k sits at depth[k] minus the station's z: with z 100 and depth[1] 105, the
        // first boundary is at 5. A depth list shorter than the layer list puts that step at 0.
        const double top = static_cast<std::size_t>(k) < s.depth.size() ? s.depth[static_cast<std::size_t>(k)] - s.z : 0.0;
        out.push_back({top, v[static_cast<std::size_t>(k)]});
    }
    // The closing point repeats the last value, so n layers give n + 1 points and the half-space
    // reaches the right edge.
    out.push_back({rightEdge, v.back()});
    return out;
}

StairHit hitTest(const std::array<std::vector<StairPoint>, 2>& pixels, double mx, double my) {
    StairHit best;
    const auto offer = [&](HitKind kind, int index, int side, double d) {
        // Steps at HitPixels or farther are ignored. A strictly nearer step replaces the current
        // best.
        if (d >= HitPixels) return;
        if (best.kind == HitKind::None || d < best.distance) best = {kind, index, side, d};
    };
    for (int side = 0; side < 2; ++side) {
        const std::vector<StairPoint>& p = pixels[static_cast<std::size_t>(side)];
        const int n = static_cast<int>(p.size());
        for (int j = 0; j + 1 < n; ++j) {
            const auto& a = p[static_cast<std::size_t>(j)];
            const auto& b = p[static_cast<std::size_t>(j) + 1];
            // Horizontal step j runs between points j and j+1 at point j's height, so only the
            // vertical distance counts. The mouse must lie between the two x values.
            if (mx >= std::min(a.x, b.x) && mx <= std::max(a.x, b.x)) offer(HitKind::Horizontal, j, side, std::abs(my - a.y));
        }
        // The last vertical step leads to the closing point at the plot edge,
        // which is no boundary.
        for (int j = 0; j + 2 < n; ++j) {
            const auto& a = p[static_cast<std::size_t>(j)];
            const auto& b = p[static_cast<std::size_t>(j) + 1];
            // The vertical step between points j and j+1 stands at point j+1's x and is reported
            // as boundary j+1. With 4 points (3 layers), j runs over 0 and 1, giving boundaries 1
            // and 2.
            if (my >= std::min(a.y, b.y) && my <= std::max(a.y, b.y)) offer(HitKind::Vertical, j + 1, side, std::abs(mx - b.x));
        }
    }
    return best;
}

StairPoint layerMarker(const std::vector<StairPoint>& stair, int layer, bool logAxis) {
    if (stair.size() < 2) return {};
    // Out-of-range layers clamp to the first or the last step. The last step, j = size-2, is the
    // half-space up to the closing point.
    const int j = std::clamp(layer, 0, static_cast<int>(stair.size()) - 2);
    const StairPoint& a = stair[static_cast<std::size_t>(j)];
    const StairPoint& b = stair[static_cast<std::size_t>(j) + 1];
    // On a log axis the marker uses the geometric mean: a step from 10 to 1000 puts it at 100, the
    // visual middle. Non-positive ends fall back to the arithmetic mean.
    const double x = logAxis && a.x > 0.0 && b.x > 0.0 ? std::sqrt(a.x * b.x) : (a.x + b.x) / 2.0;
    return {x, a.y};
}

const std::array<WeightItem, 9>& weightItems() {
    // The table is static and built on the first call, so its texts are translated with whatever
    // translator is installed at that moment.
    static const std::array<WeightItem, 9> items{{
        {QCoreApplication::translate("TModelChart", "Good point"), 1.0, 0},
        {QCoreApplication::translate("TModelChart", "Bad point"), 0.5, 0},
        {QCoreApplication::translate("TModelChart", "Very bad point"), 0.0, 0},
        {QCoreApplication::translate("TModelChart", "Good points >>"), 1.0, 1},
        {QCoreApplication::translate("TModelChart", "Bad points >>"), 0.5, 1},
        {QCoreApplication::translate("TModelChart", "Very bad point >>"), 0.0, 1},
        {QCoreApplication::translate("TModelChart", "Good points <<"), 1.0, -1},
        {QCoreApplication::translate("TModelChart", "Bad points <<"), 0.5, -1},
        {QCoreApplication::translate("TModelChart", "Very bad point <<"), 0.0, -1},
    }};
    return items;
}

bool gradePoints(StationData& s, int kind, int curve, int point, int item) {
    // `item` must index one of the nine menu entries. `point` is a data-element index, not a
    // drawn-point index.
    if (kind < 0 || kind >= DataKindCount || item < 0 || item >= 9 || curve < 0 || point < 0) return false;
    ararofdouble& w = s.weights[static_cast<std::size_t>(kind)];
    if (static_cast<std::size_t>(curve) >= w.size()) return false;
    arofdouble& row = w[static_cast<std::size_t>(curve)];
    const int n = static_cast<int>(row.size());
    if (point >= n) return false;
    const WeightItem& it = weightItems()[static_cast<std::size_t>(item)];
    // Direction -1 grades from the first element through `point`, +1 from `point` through the
    // last, and 0 only `point`. Item 4 on point 3 of 10 sets elements 3..9 to 0.5.
    const int from = it.direction < 0 ? 0 : point;
    const int to = it.direction > 0 ? n - 1 : point;
    for (int i = from; i <= to; ++i) row[static_cast<std::size_t>(i)] = it.weight;
    return true;
}

int curveLabelPoint(int labelStyle, int order, int drawnCount) {
    // Style 1 staggers the labels: the curve with order 2 labels its third drawn point, or its
    // last one when it has only two.
    if (drawnCount <= 0) return -1;
    switch (labelStyle) {
        case 0: return 0;
        case 1: return std::min(order, drawnCount - 1);
        case 2: return drawnCount - 1;
        default: return -1;
    }
}

QString curveLabelText(const StationData& s, int curve) {
    // The curve's position in the row markers, counted from 1, gives the label: markers {4, 7}
    // make curve 7 "fr2".
    for (std::size_t i = 0; i < s.rowMarkers.size(); ++i)
        if (s.rowMarkers[i] == curve) return QStringLiteral("fr%1").arg(i + 1);
    // Without row markers the rows follow the second abscissa in order.
    return QStringLiteral("fr%1").arg(curve + 1);
}

bool lineBreaksAfter(const ProfileData& p, int dataIndex, int nextDataIndex) {
    const auto a = static_cast<std::size_t>(dataIndex), b = static_cast<std::size_t>(nextDataIndex);
    // Breaks happen only on a changed profile, and only where both indices lie inside freqZeros;
    // any index out of range gives no break.
    return p.changed && a < p.freqZeros.size() && b < p.freqZeros.size() && p.freqZeros[a] != p.freqZeros[b];
}

std::vector<int> drawnDataIndices(const arofdouble& observed) {
    std::vector<int> out;
    for (std::size_t i = 0; i < observed.size(); ++i)
        if (!isMissing(observed[i])) out.push_back(static_cast<int>(i));
    return out;
}

ChartRow scrollChartRow(const std::vector<int>& shown, int station, int stationCount) {
    ChartRow row{shown, 0};
    const int n = static_cast<int>(shown.size());
    // An empty row, or a station outside 0..stationCount-1, returns the row unchanged with chart 0
    // active.
    if (n == 0 || station < 0 || station >= stationCount) return row;
    if (station > shown.back()) {
        // Scrolling forward ends the row at the station: shown {2,3,4} with station 7 gives
        // {5,6,7}, and chart 2 is active.
        for (int i = 0; i < n; ++i) row.stations[static_cast<std::size_t>(i)] = station - (n - 1 - i);
        row.active = n - 1;
    } else if (station < shown.front()) {
        // Scrolling back starts the row at the station: shown {5,6,7} with station 2 gives
        // {2,3,4}, and chart 0 is active.
        for (int i = 0; i < n; ++i) row.stations[static_cast<std::size_t>(i)] = station + i;
        row.active = 0;
    } else {
        // A station within the row's span that no chart shows, such as one in a gap, leaves chart
        // 0 active.
        row.active = static_cast<int>(std::find(shown.begin(), shown.end(), station) - shown.begin());
        if (row.active >= n) row.active = 0;
    }
    return row;
}

QString parameterSymbol(int param) {
    // Only parameters 0 and 1 have symbols; any other gives an empty string.
    return param == 0 ? QStringLiteral("ρ") : param == 1 ? QStringLiteral("ε") : QString();
}

QString parameterTitle(int param) {
    return param == 0 ? QStringLiteral("ρ, Ω·m") : parameterSymbol(param);
}

QString dataSymbol(const ProfileData& p, int kind) {
    if (kind == 0) return QStringLiteral("ρₐ");
    if (kind < 0 || kind >= DataKindCount) return {};
    // Kinds other than 0 take the profile's label symbol, and three codes are turned into display
    // text.
    const std::string& s = p.labels().symbols[static_cast<std::size_t>(kind)];
    if (s == "f") return QStringLiteral("φ");  // drawn in the symbol font
    if (s == "re") return QStringLiteral("Re");
    if (s == "im") return QStringLiteral("Im");
    return QString::fromStdString(s);
}

QString dataTitle(const ProfileData& p, int kind) {
    return kind == 0 ? QStringLiteral("ρₐ, Ω·m") : dataSymbol(p, kind);
}

QString curveTitle(const ProfileData& p, int kind, bool observed, int curve, int curveCount) {
    QString t = dataSymbol(p, kind) + (observed ? QStringLiteral("_o") : QStringLiteral("_c"));
    // Curve numbers appear only when the kind has several curves: observed curve 1 of 3 gets the
    // suffix "_o2".
    if (curveCount > 1) t += QString::number(curve + 1);
    return t;
}

}  // namespace telvor::app
