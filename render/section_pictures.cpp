/*
 * Paints complete labelled pictures with QPainter: a pseudo-section of one data kind from a
 * profile, and a grid of values over two quantities. Each picture runs in this order: title, a
 * contour engine filled with points, a scale from chooseScale written back into the engine before
 * BuildLevels, and placed coordinates flipped so large y is on top. Then come bands and isolines
 * through paintEngineFill, axes, colour bar and markers. Both pictures share sectionPlotRect's
 * fixed margins. When there is nothing to show, a notice is painted and its reason returned
 * instead of an empty string.
 */
#include "render/section_pictures.hpp"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QImage>

#include "core/graphics/colour_bar.hpp"
#include "core/graphics/contour_engine.hpp"
#include "core/graphics/model_section.hpp"
#include "core/graphics/model_section_blocks.hpp"
#include "core/graphics/model_section_fill.hpp"
#include "core/graphics/offscreen_fill.hpp"
#include "core/graphics/pseudo_section.hpp"
#include "core/graphics/well_log_drawing.hpp"
#include "render/paint_helpers.hpp"
#include "render/section_picture_parts.hpp"

namespace telvor::render {

using namespace detail;

namespace {

// Pixels between the area's edges and the plot; sectionPlotRect rounds the resulting edges.
constexpr double MarginLeft = 72, MarginRight = 92, MarginTop = 64, MarginBottom = 44;

// Height of a digit string in the font, which the colour bar layout uses to space its labels.
double textHeight(const QFont& font) { return QFontMetricsF(font).boundingRect(QStringLiteral("123")).height(); }

// The ordinary colour bar from the engine's levels, fill and tick colours; barFor may replace it
// for a constant scale.
ColourBarLayout colourBarFor(const QRectF& plot, const arofdouble& levels, const arofint& fill, const arofint& ticks,
                             bool smooth, const TGradPalette& pal, const QFont& font) {
    ColourBarRequest r;
    r.plot = {plot.left(), plot.top(), plot.right(), plot.bottom()};
    r.levels = levels;
    r.fillColours = fill;
    r.tickColours = ticks;
    r.smooth = smooth;
    r.paletteTable = pal.table();
    r.textHeight = textHeight(font);
    return layoutColourBar(r);
}

// Symbols and units of a data kind; the components carry none of their own
// except the phase, in degrees.
Caption kindCaption(const ProfileData& profile, int kind) {
    // Kind 0 has a fixed caption. Other kinds take the profile's long label name, and in component
    // style 1 the second component is the phase, so it gains φ in degrees.
    if (kind == 0) return {"Apparent resistivity \u03C1\u2090, \u03A9\u00B7m", "\u03C1\u2090, \u03A9\u00B7m"};
    const std::string name = profile.labels().longNames[static_cast<std::size_t>(kind)];
    if (profile.componentStyle() == 1 && kind == 2) return {name + " \u03C6, \u00B0", "\u03C6, \u00B0"};
    return {name, name};
}

// The engine's bands (over a smooth fill when asked) and isolines inside
// `plot`, whose pixels follow `ax`; the pseudo-section and the value grid share it.
void paintEngineFill(QPainter& p, const QRectF& plot, ContourEngine& e, const SectionAxes& ax, bool smooth) {
    p.save();
    p.setClipRect(plot);
    // The smooth fill renders the triangles offscreen at the plot's size with a palette texture,
    // then draws the image under the contours. If no context can be created, only the engine's
    // contour picture is drawn.
    if (smooth) {
        OffscreenFill gl;
        if (gl.CreateContext(static_cast<int>(plot.width()), static_cast<int>(plot.height()))) {
            gl.ScaleMin = e.ScaleMin;
            gl.ScaleMax = e.ScaleMax;
            gl.LogScale = e.LogScale;
            gl.BuildPaletteTexture(e.pal);
            gl.Render([&](OffscreenFill& g) {
                // Triangles and vertices are indexed from 1. Each corner is mapped to plot pixels,
                // and its value to a texture coordinate on the engine's scale.
                for (int t = 1; t <= e.TriangleCount; ++t) {
                    const TriangleRec& tr = e.Triangles[static_cast<std::size_t>(t)];
                    TexVertex v[3];
                    for (std::size_t k = 0; k < 3; ++k) {
                        const dVertex3d& d = e.Vertices[static_cast<std::size_t>(tr.Corners[k])];
                        const PointF px = ax.toPixel(d.RawX, d.RawY);
                        v[k] = {px.x, px.y, g.ValueToTexCoord(d.z)};
                    }
                    // A triangle whose three corners round to the same pixel row has no height and
                    // is skipped.
                    if (std::round(v[0].y) == std::round(v[1].y) && std::round(v[1].y) == std::round(v[2].y)) continue;
                    g.fillTriangle(v[0], v[1], v[2]);
                }
            });
            p.drawImage(plot.topLeft(), toQImage(gl.image()));
        }
    }
    // The contour picture is offset by the plot's top-left, so its coordinates are plot-relative.
    paintContourPicture(p, e.DrawContours(), plot.topLeft());
    p.restore();
}

// Placed coordinates mirrored in y, so that the largest value is drawn at the top.
void turnUpsideDown(ContourEngine& e) {
    // Negating y reverses the extent, so the old MaxY becomes the new MinY: y spanning 2..5
    // becomes -5..-2.
    for (int i = 1; i < e.PointCount; ++i) e.Vertices[static_cast<std::size_t>(i)].y *= -1.0;
    const double lo = -e.MaxY;
    e.MaxY = -e.MinY;
    e.MinY = lo;
}

}  // namespace

namespace detail {

void paintTitle(QPainter& p, const QRectF& area, const std::string& title, const QFont& font) {
    p.save();
    p.setFont(font);
    p.setPen(Qt::black);
    const QFontMetricsF fm(p.font());
    // The baseline lies one ascent below a 4-pixel inset, so the text's top sits 4 pixels under
    // the area's top and 8 pixels in from its left.
    p.drawText(QPointF(area.left() + 8, area.top() + 4 + fm.ascent()), QString::fromStdString(title));
    p.restore();
}

ChosenScale chooseScale(const ScaleChoice& c, const arofdouble& values, bool logByDefault, bool trim, double ownMin,
                        double ownMax, bool ownLog) {
    // Limits are picked in this order: the user range first, then a constant data set, then the
    // section's own limits when dataRange is set or trimming is off, else the readable default.
    // The log flag follows dataRange or the readable default; forceLog and then forceLinear
    // override it.
    const ReadableScale rs = readableScale(values, logByDefault);
    ChosenScale out;
    out.log = c.dataRange ? ownLog : rs.log;
    if (c.range) {
        out.min = c.range->min;
        out.max = c.range->max;
    } else if (rs.constant) {
        out.constant = true;
        out.min = ownMin;
        out.max = ownMax;
        // The constant value is the last finite, non-missing value; it stays 0 if there is none.
        for (double v : values)
            if (v != MissingValue && std::isfinite(v)) out.constantValue = v;
    } else if (c.dataRange || !trim) {
        out.min = ownMin;
        out.max = ownMax;
    } else {
        out.min = rs.min;
        out.max = rs.max;
    }
    if (c.forceLog) out.log = true;
    if (c.forceLinear) out.log = false;
    // Logarithmic levels need a positive minimum, so a minimum of zero, below zero or NaN falls
    // back to linear.
    if (!(out.min > 0)) out.log = false;
    return out;
}

ColourBarLayout barFor(const QRectF& plot, const arofdouble& levels, const arofint& fill, const arofint& ticks,
                       bool smooth, const TGradPalette& pal, const ChosenScale& scale, const QFont& font) {
    ColourBarLayout bar = colourBarFor(plot, levels, fill, ticks, smooth, pal, font);
    // A constant scale replaces the ordinary bar with a single-colour bar labelled with that
    // value.
    if (!scale.constant) return bar;
    ColourBarRequest r;
    r.plot = {plot.left(), plot.top(), plot.right(), plot.bottom()};
    r.textHeight = textHeight(font);
    r.constant = true;
    r.constantValue = scale.constantValue;
    const int band = bandIndexOf(scale.constantValue, levels);
    // The colour is the band holding the constant, or 0xFFFFFF when the band index lies past the
    // fill colours.
    r.constantColour = band < static_cast<int>(fill.size()) ? fill[static_cast<std::size_t>(band)] : 0xFFFFFF;
    return layoutColourBar(r);
}

}  // namespace detail

QRectF sectionPlotRect(const QRectF& area) {
    // Whole pixels, so the rasterised image and the vector picture line up.
    const double l = std::round(area.left() + MarginLeft), t = std::round(area.top() + MarginTop);
    const double r = std::round(area.right() - MarginRight), b = std::round(area.bottom() - MarginBottom);
    // Each side is at least one pixel. For example, an area 0..100 wide gives l = 72 and r = 8, so
    // the width becomes 1 instead of -64.
    return QRectF(l, t, std::max(1.0, r - l), std::max(1.0, b - t));
}

std::string paintPseudoSection(QPainter& p, const QRectF& area, const ProfileData& profile,
                               const PseudoSectionRequest& rq, PseudoSectionLayout* layout) {
    // The kind is clamped to 0..2 for the caption only; the later table check uses rq.kind with
    // its own bounds test.
    const Caption caption = kindCaption(profile, std::clamp(rq.kind, 0, 2));
    const QFont font = pictureFont(rq.axisFont, axisFont());
    paintTitle(p, area, "Pseudo-section: " + caption.title, titleFontFor(rq.axisFont));
    ContourEngine e;
    e.Numlevels = rq.levels;
    e.LinesVisible = rq.isolines;
    e.SmoothImage = rq.smooth;
    e.pal = rq.pal;
    e.ipal = rq.ipal;
    const bool frequency = rq.abscissa == 1;
    // `table` means the kind's abscissa kind is 2. `second` means frequency is wanted and the
    // profile has at least two alternative-axis values, so the fill uses that axis instead of
    // converting periods.
    const bool table = rq.kind >= 0 && rq.kind < 3 && rq.abscissaKind[static_cast<std::size_t>(rq.kind)] == 2;
    const bool second = frequency && table && profile.altAxis.size() >= 2;
    const PseudoSectionFill fill = FillFromProfile(e, profile, rq.kind, rq.abscissaIndex, second ? 1 : 0,
                                                   table ? rq.abscissaKind : std::array<int, 3>{0, 0, 0});
    if (frequency && !second && fill.filled) {
        // f = 1 / T: on logarithmic axes a mirror of the square root of the
        // period, so the triangles stay as they were.
        for (int i = 1; i < e.PointCount; ++i) {
            double& y = e.Vertices[static_cast<std::size_t>(i)].RawY;
            // The raw y holds the square root of the period, so y = 2 gives 1 / (2·2) = 0.25 Hz.
            y = 1.0 / (y * y);
        }
    }
    // The layout is reset first, so a failed picture leaves it unfilled.
    if (layout) *layout = PseudoSectionLayout{};
    if (!fill.filled) {
        const std::string why = "no " + caption.title + " values at two or more stations and frequencies";
        paintNotice(p, area, why);
        return why;
    }
    arofdouble values;
    // Vertex 0 is unused; the values gathered here feed the readable default scale.
    for (int i = 1; i < e.PointCount; ++i) values.push_back(e.Vertices[static_cast<std::size_t>(i)].z);
    const ChosenScale scale =
        chooseScale(rq.scale, values, DataScaleKind(rq.kind) == 0, true, e.ScaleMin, e.ScaleMax, e.LogScale);
    e.LogScale = scale.log;
    e.ScaleMin = scale.min;
    e.ScaleMax = scale.max;
    // Levels are rebuilt after the chosen limits are written back, so the bands follow the chosen
    // scale.
    e.BuildLevels();

    const QRectF plot = sectionPlotRect(area);
    e.PlaceCoordinates(false, true);
    if (frequency) {
        // The picture's top is its smallest y: the highest frequency.
        turnUpsideDown(e);
    }
    e.pictureWidth = plot.width();
    e.pictureHeight = plot.height();
    // The raw y extent, after any frequency conversion, sets the axis limits.
    double yLo = 1e300, yHi = -1e300;
    for (int i = 1; i < e.PointCount; ++i) {
        yLo = std::min(yLo, e.Vertices[static_cast<std::size_t>(i)].RawY);
        yHi = std::max(yHi, e.Vertices[static_cast<std::size_t>(i)].RawY);
    }
    // High frequencies (short periods) at the top, as depth grows downward.
    const SectionAxes ax = frequency ? SectionAxes{e.MinX, e.MaxX, yHi, yLo, true, plot.width(), plot.height()}
                                     : SectionAxes{e.MinX, e.MaxX, yLo, yHi, true, plot.width(), plot.height()};

    paintEngineFill(p, plot, e, ax, rq.smooth);

    if (rq.dataPoints) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        for (int i = 1; i < e.PointCount; ++i) {
            const dVertex3d& d = e.Vertices[static_cast<std::size_t>(i)];
            // Dots of radius 1.5 pixels at each point's raw position, mapped through the same axes
            // as the fill.
            p.drawEllipse(plot.topLeft() + QPointF(ax.px(d.RawX), ax.py(d.RawY)), 1.5, 1.5);
        }
        p.restore();
    }
    paintAxes(p, plot, {ax, "Position, m", frequency ? "f, Hz" : "VT, \u221As", font});
    if (rq.colourBar)
        paintColourBar(p, barFor(plot, e.Levels, e.FillColors, e.LineColors, rq.smooth, e.pal, scale, font), caption.bar,
                       font);
    std::vector<StationMark> marks;
    // Each marker's pixel column comes from its mark's real part through the axes. markStations
    // gives the profile index for the name and for highlighting the current station.
    for (std::size_t i = 0; i < fill.StationMarks.size(); ++i) {
        const int s = fill.markStations[i];
        marks.push_back({ax.px(fill.StationMarks[i].re), profile.stations[static_cast<std::size_t>(s)].name,
                         s == rq.currentStation});
    }
    paintStationMarks(p, plot, marks, Qt::black);
    if (layout) {
        layout->filled = true;
        layout->plot = plot;
        layout->axes = ax;
        layout->markStations = fill.markStations;
        layout->markPixels.clear();
        for (const StationMark& m : marks) layout->markPixels.push_back(m.x);
        layout->scaleMin = scale.min;
        layout->scaleMax = scale.max;
        layout->logScale = scale.log;
        // The copy is taken after the upside-down turn, so it holds mirrored y for frequency
        // pictures.
        layout->engine = e;
        if (frequency) {
            // Exports take y as the logarithm of the abscissa drawn.
            ContourEngine& kept = layout->engine;
            // Negating again undoes turnUpsideDown on the kept copy only; the engine already drawn
            // is unaffected.
            for (int i = 1; i < kept.PointCount; ++i) kept.Vertices[static_cast<std::size_t>(i)].y *= -1.0;
            const double lo = -kept.MaxY;
            kept.MaxY = -kept.MinY;
            kept.MinY = lo;
        }
    }
    return {};
}

std::string paintValueGrid(QPainter& p, const QRectF& area, const ValueGrid& g, const ValueGridRequest& rq) {
    const QFont font = pictureFont(rq.axisFont, axisFont());
    paintTitle(p, area, g.title, titleFontFor(rq.axisFont));
    const std::size_t nx = g.x.size(), ny = g.y.size();
    // The grid is usable only with at least two nodes on each axis and a z column of ny values for
    // every x node.
    bool sized = nx >= 2 && ny >= 2 && g.z.size() == nx;
    for (const arofdouble& column : g.z) sized = sized && column.size() == ny;
    double top = -1e300;
    if (sized)
        for (const arofdouble& column : g.z)
            for (double v : column)
                if (std::isfinite(v) && !isMissing(v)) top = std::max(top, v);
    // `top` stays at its sentinel when every value is missing or not finite, which also counts as
    // nothing to draw.
    if (!sized || top == -1e300) {
        const std::string why = "no values to draw";
        paintNotice(p, area, why);
        return why;
    }
    ContourEngine e;
    e.Numlevels = rq.levels;
    e.LinesVisible = rq.isolines;
    e.SmoothImage = rq.smooth;
    e.pal = rq.pal;
    arofdouble values;
    for (std::size_t i = 0; i < nx; ++i)
        for (std::size_t j = 0; j < ny; ++j) {
            const double v = g.z[i][j];
            // Missing or non-finite values are drawn as the largest finite value, so they fall in
            // the top band.
            const double z = std::isfinite(v) && !isMissing(v) ? v : top;
            // The flag is true at the first node of each x column; y goes before x in the call.
            e.AddPoint(j == 0, z, g.y[j], g.x[i]);
            values.push_back(z);
        }
    // The first BuildLevels gives the engine its own limits, which chooseScale then takes as the
    // data range.
    e.BuildGrid(static_cast<int>(nx), static_cast<int>(ny));
    e.BuildLevels();
    // Its own whole range, spaced linearly: the valley's floor is what matters.
    ScaleChoice linear;
    linear.dataRange = true;
    linear.forceLinear = true;
    // With dataRange and forceLinear set and no user range, the result is the engine's own min and
    // max, or a constant scale when every value is the same.
    const ChosenScale scale = chooseScale(linear, values, false, false, e.ScaleMin, e.ScaleMax, false);
    e.LogScale = false;
    e.ScaleMin = scale.min;
    e.ScaleMax = scale.max;
    e.BuildLevels();

    const QRectF plot = sectionPlotRect(area);
    e.PlaceCoordinates(g.logX, g.logY);
    // The largest y at the top.
    turnUpsideDown(e);
    e.pictureWidth = plot.width();
    e.pictureHeight = plot.height();
    // The y limits are given last node first, as the frequency pseudo-section gives yHi first,
    // matching the turn that put the largest y at the top.
    SectionAxes ax{g.x.front(), g.x.back(), g.y.back(), g.y.front(), g.logY, plot.width(), plot.height()};
    ax.logX = g.logX;
    paintEngineFill(p, plot, e, ax, rq.smooth);
    if (g.mark) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Qt::black, 1.5));
        p.setBrush(Qt::NoBrush);
        // The mark is a circle of radius 5 with a 14-pixel cross through its centre.
        const QPointF c = plot.topLeft() + QPointF(ax.px(g.mark->x), ax.py(g.mark->y));
        p.drawEllipse(c, 5.0, 5.0);
        p.drawLine(c - QPointF(7, 0), c + QPointF(7, 0));
        p.drawLine(c - QPointF(0, 7), c + QPointF(0, 7));
        p.restore();
    }
    paintAxes(p, plot, {ax, g.xTitle, g.yTitle, font});
    paintColourBar(p, barFor(plot, e.Levels, e.FillColors, e.LineColors, rq.smooth, e.pal, scale, font), g.barTitle,
                   font);
    return {};
}

}  // namespace telvor::render
