/*
 * Works out the geometry of well logs over a section: which wells fall inside the shown horizontal
 * range, each well's strip from its half width in percent, the value range a curve is scaled by,
 * the curve points and strip rectangle in data coordinates, and the colour and style of each pixel
 * row of a strip picture. wellCurve and wellStripExtent read stripLeft and stripRight, so
 * setStripExtent has to run first. shownWellsExtent makes that call for every shown well that has
 * samples.
 */
#include "core/graphics/well_log_drawing.hpp"

#include <algorithm>
#include <cmath>

namespace telvor {

bool wellShown(const carotagedata& w, double left, double right) {
    // min and max make the test hold whether the range runs left to right or is reversed.
    return w.position >= std::min(left, right) && w.position <= std::max(left, right);
}

void setStripExtent(carotagedata& w, double left, double right) {
    // A half width of 10 over a range of 0..2000 gives 200 on each side, so the strip is 400 wide
    // and centred on the position.
    const double half = std::fabs(right - left) * w.halfWidth / 100.0;
    w.stripLeft = w.position - half;
    w.stripRight = w.position + half;
}

WellValueRange wellValueRange(const std::vector<carotagedata>& wells, std::size_t i, double left, double right) {
    const carotagedata& w = wells[i];
    WellValueRange r{w.minValue, w.maxValue};
    // Level mode 2 and any other value keep the well's own range. Modes 0 and 1 widen it to cover
    // every other shown well of the same group.
    if (w.levelMode != 0 && w.levelMode != 1) return r;
    for (std::size_t j = 0; j < wells.size(); ++j) {
        if (j == i || wells[j].group != w.group || !wellShown(wells[j], left, right)) continue;
        r.lo = std::min(r.lo, wells[j].minValue);
        r.hi = std::max(r.hi, wells[j].maxValue);
    }
    return r;
}

// Any non-zero draw mode measures from the relief height; only mode 0 uses the column top.
double wellDepthOffset(const carotagedata& w, int drawMode) { return drawMode != 0 ? w.reliefHeight : w.columnTop; }

std::vector<PointF> wellCurve(const carotagedata& w, const WellValueRange& range, int drawMode) {
    std::vector<PointF> pts;
    const double width = w.stripRight - w.stripLeft;
    const double t = wellDepthOffset(w, drawMode);
    pts.reserve(w.samples.size());
    // x maps the value lo to position - width/2, which is stripLeft for a centred strip, and hi to
    // stripRight. y is the sample depth added to the offset.
    for (const complex& s : w.samples) {
        // An empty range has no scale: the curve stands at the well.
        const double x = range.hi > range.lo ? w.position + width * (s.im - range.lo) / (range.hi - range.lo) - width / 2
                                             : w.position;
        pts.push_back({x, t + s.re});
    }
    return pts;
}

RectF wellStripExtent(const carotagedata& w, int drawMode) {
    const double t = wellDepthOffset(w, drawMode);
    // With no samples the rectangle collapses to the offset depth. Otherwise it spans the first
    // and last sample depths, so the samples are taken to be ordered by depth.
    if (w.samples.empty()) return {w.stripLeft, t, w.stripRight, t};
    return {w.stripLeft, t + w.samples.front().re, w.stripRight, t + w.samples.back().re};
}

std::optional<RectF> shownWellsExtent(std::vector<carotagedata>& wells, double left, double right, int drawMode) {
    std::optional<RectF> out;
    auto add = [&](double x, double y) {
        // Non-finite points are skipped, so a NaN sample cannot spread into the extent.
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        if (!out) out = RectF{x, y, x, y};
        out->left = std::min(out->left, x);
        out->right = std::max(out->right, x);
        out->top = std::min(out->top, y);
        out->bottom = std::max(out->bottom, y);
    };
    for (std::size_t i = 0; i < wells.size(); ++i) {
        carotagedata& w = wells[i];
        if (!wellShown(w, left, right) || w.samples.empty()) continue;
        setStripExtent(w, left, right);
        // Curves add every point and strip kinds 1..3 add their two corners. Any other kind adds
        // nothing.
        if (w.displayKind == 0) {
            for (const PointF& p : wellCurve(w, wellValueRange(wells, i, left, right), drawMode)) add(p.x, p.y);
        } else if (w.displayKind >= 1 && w.displayKind <= 3) {
            const RectF r = wellStripExtent(w, drawMode);
            add(r.left, r.top);
            add(r.right, r.bottom);
        }
    }
    return out;
}

std::vector<StripRow> wellStripRows(const carotagedata& w, int h, const std::function<int(double)>& valueColour) {
    // Rows start as None, so a log with fewer than two samples, or a row that no interval covers,
    // stays undrawn.
    std::vector<StripRow> rows(static_cast<std::size_t>(std::max(h, 0)));
    const std::size_t n = w.samples.size();
    if (n < 2 || h <= 0) return rows;
    const double first = w.samples.front().re, last = w.samples.back().re;
    int previousStyle = 0;
    bool havePrevious = false;
    for (int r = 0; r < h; ++r) {
        // Each row samples the depth at its centre. With h = 4 and depths 0..100, the rows read
        // 12.5, 37.5, 62.5 and 87.5.
        const double d = first + (last - first) * (r + 0.5) / h;
        std::size_t j = 0;
        while (j + 1 < n && !(w.samples[j].re <= d && d <= w.samples[j + 1].re)) ++j;
        if (j + 1 >= n) continue;  // depths out of order: no interval holds this row
        const complex& a = w.samples[j];
        const complex& b = w.samples[j + 1];
        // f is the fraction of the way across the interval; an interval of zero length takes the
        // upper sample's values.
        const double f = b.re != a.re ? (d - a.re) / (b.re - a.re) : 0.0;
        auto lerp = [f](double u, double v) { return u + (v - u) * f; };
        StripRow& row = rows[static_cast<std::size_t>(r)];
        if (w.displayKind == 2) {
            const double c = lerp(w.colorCodes[j], w.colorCodes[j + 1]);
            const double s = lerp(w.styleCodes[j], w.styleCodes[j + 1]);
            row.colour = std::max(0, static_cast<int>(std::nearbyint(c)));
            row.style = static_cast<int>(std::nearbyint(s));
            // A negative style code makes a line row in colour 0. The separator marks a change of
            // style from the last covered row.
            row.kind = row.style < 0 ? StripRow::Line : StripRow::Fill;
            if (row.style < 0) row.colour = 0;
            row.separator = havePrevious && row.style != previousStyle;
            previousStyle = row.style;
            havePrevious = true;
        } else if (w.displayKind == 1 || w.displayKind == 3) {
            double v = lerp(a.im, b.im);
            // Both kinds colour by the value itself, not by its stored logarithm.
            if (w.isLog) v = std::exp(v);
            row.kind = StripRow::Fill;
            // Without a colour function, rows fill with colour 0.
            row.colour = valueColour ? valueColour(v) : 0;
        }
    }
    return rows;
}

}  // namespace telvor
