/*
 * Lays out a colour bar to the right of a plot. The frame is 15 pixels wide and starts 5 pixels
 * past the plot. It holds either one band for a constant field, or n+1 bands for n levels with a
 * tick and a label at each boundary between bands. A label that would overlap the one above is
 * dropped.
 */
#include "core/graphics/colour_bar.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/graphics/colours.hpp"
#include "core/graphics/level_scale.hpp"

namespace telvor {

ColourBarLayout layoutColourBar(const ColourBarRequest& r) {
    ColourBarLayout out;
    const int n = static_cast<int>(r.levels.size());
    const double x0 = r.plot.right + 5, top = r.plot.top, h = r.plot.height();
    out.frame = {x0, top, x0 + 15, top + h};
    out.captionAt = {x0, std::round(top - r.textHeight - 3)};
    // A plot without height gets only the frame and the caption position.
    if (h <= 0) return out;
    if (r.constant) {
        FilledPolygon f;
        f.points = {{x0, top}, {x0 + 15, top}, {x0 + 15, top + h}, {x0, top + h}};
        f.colour = r.constantColour;
        out.bands.push_back(f);
        char buf[64];
        // The comparison turns -0 into 0 before printing.
        std::snprintf(buf, sizeof buf, "all %.6g", r.constantValue == 0.0 ? 0.0 : r.constantValue);
        out.labels.push_back({buf, x0 + 21, std::round(top + h / 2 - r.textHeight / 2)});
        return out;
    }
    // n levels bound n+1 bands, and each band needs a fill colour. With fewer colours, no bands,
    // ticks or labels are laid out.
    if (static_cast<int>(r.fillColours.size()) < n + 1) return out;
    // E.g. a height of 200 with 3 levels gives bands 50 pixels high.
    const double q = h / (n + 1);
    auto rect = [](double l, double t, double rr, double b, int colour) {
        FilledPolygon f;
        f.points = {{l, t}, {rr, t}, {rr, b}, {l, b}};
        f.colour = colour;
        return f;
    };

    if (r.smooth && r.paletteTable.size() >= 251) {
        for (int y = static_cast<int>(std::round(top)); y < static_cast<int>(std::round(top + h)); ++y) {
            // One-pixel rows map from index 250 at the top down towards 0, clamped to 249, so the
            // topmost rows share one colour.
            const double i = std::round(std::min(std::max(250 - (y - top) / h * 250, 0.0), 249.0));
            out.bands.push_back(rect(x0, y, x0 + 15, y + 1, r.paletteTable[static_cast<std::size_t>(i)]));
        }
    } else {
        // Bands run top to bottom, so the top band takes fillColours[n] and the bottom one
        // fillColours[0].
        for (int b = 0; b <= n; ++b)
            out.bands.push_back(rect(x0, std::round(b * q + top), x0 + 15, std::round((b + 1) * q + top),
                                     r.fillColours[static_cast<std::size_t>(n - b)]));
    }

    double previousBottom = -10;
    for (int b = 1; b <= n; ++b) {
        const double yr = std::round(b * q + top);
        Polyline tick;
        tick.points = {{x0 + 15, yr}, {x0 + 18, yr}};
        const std::size_t ci = static_cast<std::size_t>(n + 1 - b);
        tick.colour = ci < r.tickColours.size() ? r.tickColours[ci] : clBlack;
        out.ticks.push_back(tick);
        // A skipped label still keeps its tick. previousBottom starts at -10 so that a label at
        // the very top is not suppressed.
        if (yr - r.textHeight / 2 < previousBottom) continue;
        out.labels.push_back({levelLabel(r.levels, n - b), x0 + 21, std::round(yr - r.textHeight / 2)});
        previousBottom = yr + r.textHeight / 2;
    }
    return out;
}

}  // namespace telvor
