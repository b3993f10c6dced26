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

namespace telvor::render {

namespace {

constexpr double MarginLeft = 72, MarginRight = 92, MarginTop = 64, MarginBottom = 44;

void paintTitle(QPainter& p, const QRectF& area, const std::string& title) {
    p.save();
    p.setFont(titleFont());
    p.setPen(Qt::black);
    const QFontMetricsF fm(p.font());
    p.drawText(QPointF(area.left() + 8, area.top() + 4 + fm.ascent()), QString::fromStdString(title));
    p.restore();
}

double textHeight() { return QFontMetricsF(axisFont()).boundingRect(QStringLiteral("123")).height(); }

ColourBarLayout colourBarFor(const QRectF& plot, const arofdouble& levels, const arofint& fill, const arofint& ticks,
                             bool smooth, const TGradPalette& pal) {
    ColourBarRequest r;
    r.plot = {plot.left(), plot.top(), plot.right(), plot.bottom()};
    r.levels = levels;
    r.fillColours = fill;
    r.tickColours = ticks;
    r.smooth = smooth;
    r.paletteTable = pal.table();
    r.textHeight = textHeight();
    return layoutColourBar(r);
}

struct Caption {
    std::string title;  // above the picture
    std::string bar;    // over the colour bar
};

// Symbols and units of a data kind; the components carry none of their own
// except the phase, in degrees.
Caption kindCaption(const ProfileData& profile, int kind) {
    if (kind == 0) return {"Apparent resistivity \u03C1\u2090, \u03A9\u00B7m", "\u03C1\u2090, \u03A9\u00B7m"};
    const std::string name = profile.labels().longNames[static_cast<std::size_t>(kind)];
    if (profile.componentStyle() == 1 && kind == 2) return {name + " \u03C6, \u00B0", "\u03C6, \u00B0"};
    return {name, name};
}

Caption parameterCaption(int parameter) {
    if (parameter == 1) return {"Relative permittivity \u03B5", "\u03B5"};
    return {"Resistivity \u03C1, \u03A9\u00B7m", "\u03C1, \u03A9\u00B7m"};
}

struct ChosenScale {
    double min = 0.0;
    double max = 0.0;
    bool log = false;
    bool constant = false;
    double constantValue = 0.0;
};

// The level scale a picture uses: user limits, else the data's own range
// (`ownMin`..`ownMax` with `ownLog`, as the section computed it) or the
// readable default from the values.
ChosenScale chooseScale(const ScaleChoice& c, const arofdouble& values, bool logByDefault, bool trim, double ownMin,
                        double ownMax, bool ownLog) {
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
    if (!(out.min > 0)) out.log = false;
    return out;
}

ColourBarLayout barFor(const QRectF& plot, const arofdouble& levels, const arofint& fill, const arofint& ticks,
                       bool smooth, const TGradPalette& pal, const ChosenScale& scale) {
    ColourBarLayout bar = colourBarFor(plot, levels, fill, ticks, smooth, pal);
    if (!scale.constant) return bar;
    ColourBarRequest r;
    r.plot = {plot.left(), plot.top(), plot.right(), plot.bottom()};
    r.textHeight = textHeight();
    r.constant = true;
    r.constantValue = scale.constantValue;
    const int band = bandIndexOf(scale.constantValue, levels);
    r.constantColour = band < static_cast<int>(fill.size()) ? fill[static_cast<std::size_t>(band)] : 0xFFFFFF;
    return layoutColourBar(r);
}

}  // namespace

QRectF sectionPlotRect(const QRectF& area) {
    // Whole pixels, so the rasterised image and the vector picture line up.
    const double l = std::round(area.left() + MarginLeft), t = std::round(area.top() + MarginTop);
    const double r = std::round(area.right() - MarginRight), b = std::round(area.bottom() - MarginBottom);
    return QRectF(l, t, std::max(1.0, r - l), std::max(1.0, b - t));
}

std::string paintPseudoSection(QPainter& p, const QRectF& area, const ProfileData& profile,
                               const PseudoSectionRequest& rq, PseudoSectionLayout* layout) {
    const Caption caption = kindCaption(profile, std::clamp(rq.kind, 0, 2));
    paintTitle(p, area, "Pseudo-section: " + caption.title);
    ContourEngine e;
    e.Numlevels = rq.levels;
    e.LinesVisible = rq.isolines;
    e.SmoothImage = rq.smooth;
    e.pal = rq.pal;
    e.ipal = rq.ipal;
    const PseudoSectionFill fill = FillFromProfile(e, profile, rq.kind, 0, 0);
    if (layout) *layout = PseudoSectionLayout{};
    if (!fill.filled) {
        const std::string why = "no " + caption.title + " values at two or more stations and frequencies";
        paintNotice(p, area, why);
        return why;
    }
    arofdouble values;
    for (int i = 1; i < e.PointCount; ++i) values.push_back(e.Vertices[static_cast<std::size_t>(i)].z);
    const ChosenScale scale =
        chooseScale(rq.scale, values, DataScaleKind(rq.kind) == 0, true, e.ScaleMin, e.ScaleMax, e.LogScale);
    e.LogScale = scale.log;
    e.ScaleMin = scale.min;
    e.ScaleMax = scale.max;
    e.BuildLevels();

    const QRectF plot = sectionPlotRect(area);
    e.PlaceCoordinates(false, true);
    e.pictureWidth = plot.width();
    e.pictureHeight = plot.height();
    double yLo = 1e300, yHi = -1e300;
    for (int i = 1; i < e.PointCount; ++i) {
        yLo = std::min(yLo, e.Vertices[static_cast<std::size_t>(i)].RawY);
        yHi = std::max(yHi, e.Vertices[static_cast<std::size_t>(i)].RawY);
    }
    const SectionAxes ax{e.MinX, e.MaxX, yLo, yHi, true, plot.width(), plot.height()};

    p.save();
    p.setClipRect(plot);
    if (rq.smooth) {
        OffscreenFill gl;
        if (gl.CreateContext(static_cast<int>(plot.width()), static_cast<int>(plot.height()))) {
            gl.ScaleMin = e.ScaleMin;
            gl.ScaleMax = e.ScaleMax;
            gl.LogScale = e.LogScale;
            gl.BuildPaletteTexture(e.pal);
            gl.Render([&](OffscreenFill& g) {
                for (int t = 1; t <= e.TriangleCount; ++t) {
                    const TriangleRec& tr = e.Triangles[static_cast<std::size_t>(t)];
                    TexVertex v[3];
                    for (std::size_t k = 0; k < 3; ++k) {
                        const dVertex3d& d = e.Vertices[static_cast<std::size_t>(tr.Corners[k])];
                        const PointF px = ax.toPixel(d.RawX, d.RawY);
                        v[k] = {px.x, px.y, g.ValueToTexCoord(d.z)};
                    }
                    if (std::round(v[0].y) == std::round(v[1].y) && std::round(v[1].y) == std::round(v[2].y)) continue;
                    g.fillTriangle(v[0], v[1], v[2]);
                }
            });
            p.drawImage(plot.topLeft(), toQImage(gl.image()));
        }
    }
    paintContourPicture(p, e.DrawContours(), plot.topLeft());
    p.restore();

    if (rq.dataPoints) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        for (int i = 1; i < e.PointCount; ++i) {
            const dVertex3d& d = e.Vertices[static_cast<std::size_t>(i)];
            p.drawEllipse(plot.topLeft() + QPointF(ax.px(d.RawX), ax.py(d.RawY)), 1.5, 1.5);
        }
        p.restore();
    }
    paintAxes(p, plot, {ax, "Position, m", "VT, \u221As"});
    if (rq.colourBar)
        paintColourBar(p, barFor(plot, e.Levels, e.FillColors, e.LineColors, rq.smooth, e.pal, scale), caption.bar);
    std::vector<StationMark> marks;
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
        layout->engine = e;
    }
    return {};
}

namespace {

Qt::BrushStyle stripBrush(int style) {
    switch (style) {
        case 0: return Qt::SolidPattern;
        case 1: return Qt::NoBrush;
        case 2: return Qt::HorPattern;
        case 3: return Qt::VerPattern;
        case 4: return Qt::FDiagPattern;
        case 5: return Qt::BDiagPattern;
        case 6: return Qt::CrossPattern;
        case 7: return Qt::DiagCrossPattern;
        default: break;
    }
    // Style codes from 8 on name fill patterns: the dense dot patterns in turn.
    static const Qt::BrushStyle dense[] = {Qt::Dense1Pattern, Qt::Dense2Pattern, Qt::Dense3Pattern, Qt::Dense4Pattern,
                                           Qt::Dense5Pattern, Qt::Dense6Pattern, Qt::Dense7Pattern};
    return style >= 8 ? dense[(style - 8) % 7] : Qt::SolidPattern;
}

// The wells are placed and their strips sized (shownWellsExtent) before the axes are set.
void paintWells(QPainter& p, const QRectF& plot, const SectionAxes& ax, const ModelSection& m,
                const std::vector<carotagedata>& wells) {
    p.save();
    p.setClipRect(plot.adjusted(0, 0, 1, 1));
    p.translate(plot.topLeft());
    const QFont small = marksFont();
    const QFontMetricsF fm(small);
    for (std::size_t i = 0; i < wells.size(); ++i) {
        const carotagedata& w = wells[i];
        if (!wellShown(w, m.LeftX, m.RightX) || w.samples.empty()) continue;
        if (w.displayKind == 0) {
            const std::vector<PointF> curve = wellCurve(w, wellValueRange(wells, i, m.LeftX, m.RightX), m.DrawMode);
            std::vector<PointF> px;
            for (const PointF& c : curve) px.push_back(ax.toPixel(c.x, c.y));
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(toQColor(w.curveColor), 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(toPolygon(px));
            p.setFont(small);
            p.setPen(Qt::black);
            const QString cap = QString::fromStdString(w.caption);
            // Above the curve's first point, or beside it when that would leave the plot.
            const double cw = fm.horizontalAdvance(cap);
            QPointF at(px.front().x - cw / 2, px.front().y - 3);
            if (at.y() - fm.ascent() < 0) at = QPointF(px.front().x + 4, px.front().y + fm.ascent() + 1);
            at.setX(std::clamp(at.x(), 1.0, std::max(1.0, plot.width() - cw - 1)));
            p.drawText(at, cap);
        } else if (w.displayKind >= 1 && w.displayKind <= 3) {
            const RectF ext = wellStripExtent(w, m.DrawMode);
            const QRectF r = QRectF(QPointF(ax.px(ext.left), ax.py(ext.top)), QPointF(ax.px(ext.right), ax.py(ext.bottom)))
                                 .normalized()
                                 .toAlignedRect();
            const int h = static_cast<int>(r.height());
            if (h <= 0 || r.width() <= 0) continue;
            const std::vector<StripRow> rows = wellStripRows(w, h, [&](double v) { return m.colourOf(v); });
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setBackgroundMode(Qt::OpaqueMode);
            p.setBackground(Qt::white);
            p.fillRect(r, Qt::white);
            for (int row = 0; row < h; ++row) {
                const StripRow& s = rows[static_cast<std::size_t>(row)];
                const QRectF line(r.left(), r.top() + row, r.width(), 1);
                if (s.kind == StripRow::Line) {
                    p.fillRect(line, Qt::black);
                } else if (s.kind == StripRow::Fill) {
                    p.fillRect(line, QBrush(toQColor(s.colour), stripBrush(s.style)));
                }
                if (s.separator) p.fillRect(line, Qt::black);
            }
            p.setBackgroundMode(Qt::TransparentMode);
            p.setPen(QPen(Qt::black, 1.0));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setFont(small);
            const QString cap = QString::fromStdString(w.caption);
            const QRectF box(r.left() + 1, r.top() + 1, fm.horizontalAdvance(cap) + 2, fm.height());
            p.fillRect(box, Qt::yellow);
            p.setPen(Qt::blue);
            p.drawText(box, Qt::AlignCenter, cap);
        }
    }
    p.restore();
}

// Each value in its block: the written form, else the shorter whole number,
// else the same in a smaller size; in black or white against the fill.
void paintBlockLabels(QPainter& p, const QRectF& plot, const SectionBlocks& blocks) {
    p.save();
    QFont smaller = marksFont();
    smaller.setPixelSize(std::max(6, marksFont().pixelSize() - 2));
    const QFont fonts[] = {marksFont(), smaller};
    for (const LayerBlock& b : blocks.blocks) {
        const std::vector<std::string> forms = layerLabelForms(b.value);
        bool drawn = false;
        for (const QFont& f : fonts) {
            const QFontMetricsF fm(f);
            for (const std::string& form : forms) {
                const QString s = QString::fromStdString(form);
                const auto at = labelPosition(b.labelBox, fm.horizontalAdvance(s), fm.height());
                if (!at) continue;
                p.setFont(f);
                p.setPen(toQColor(labelColourOn(b.colour)));
                p.drawText(QPointF(plot.left() + at->x, plot.top() + at->y + fm.ascent()), s);
                drawn = true;
                break;
            }
            if (drawn) break;
        }
    }
    p.restore();
}

const char* modeName(int mode) {
    switch (mode) {
        case 1: return "layered, relief";
        case 2: return "contour";
        case 3: return "smooth";
        default: return "layered";
    }
}

}  // namespace

std::string paintModelSection(QPainter& p, const QRectF& area, const ProfileData& profile, ModelSectionRequest& rq) {
    const int param = rq.parameter == 1 ? 1 : 0;
    const Caption caption = parameterCaption(param);
    paintTitle(p, area, "Model section: " + caption.title + " (" + modeName(rq.mode) + ")");
    ModelSection m;
    m.Parameter = param;
    m.Numlevels = rq.levels;
    m.DrawMode = std::clamp(rq.mode, 0, 3);
    m.DrawLabels = rq.labels;
    m.drawborder = rq.border;
    m.pal = rq.pal;
    m.SetStations(profile);
    if (!m.HasSection) {
        const std::string why = std::string("no station has a model with ") + (param == 0 ? "resistivity" : "permittivity");
        paintNotice(p, area, why);
        return why;
    }
    if (rq.minDepth) m.MinDepth = *rq.minDepth;
    if (rq.maxDepth && *rq.maxDepth > m.MinDepth) m.MaxDepth = *rq.maxDepth;
    arofdouble values;
    for (int s : m.columnStations) {
        const arofdouble& v = profile.stations[static_cast<std::size_t>(s)].params[static_cast<std::size_t>(param)];
        values.insert(values.end(), v.begin(), v.end());
    }
    const ChosenScale scale =
        chooseScale(rq.scale, values, ParameterScaleKind(param) == 0, false, m.ScaleMin, m.ScaleMax, m.LogScale);
    m.LogScale = scale.log;
    m.ScaleMin = scale.min;
    m.ScaleMax = scale.max;
    m.BuildLevels();

    // The axes hold the wells whole: deeper logs extend the models' last
    // layers, strips beside the first or last column widen the range.
    double left = m.LeftX, right = m.RightX;
    if (!rq.wells.empty()) {
        placeWells(rq.wells, profile, m.Blocks);
        if (const std::optional<RectF> w = shownWellsExtent(rq.wells, m.LeftX, m.RightX, m.DrawMode)) {
            left = std::min(left, w->left);
            right = std::max(right, w->right);
            m.MinDepth = std::min(m.MinDepth, w->top);
            m.MaxDepth = std::max(m.MaxDepth, w->bottom);
        }
    }
    const QRectF plot = sectionPlotRect(area);
    const SectionAxes ax{left, right, m.MinDepth, m.MaxDepth, false, plot.width(), plot.height()};
    rq.shown = {left, m.MinDepth, right, m.MaxDepth};
    rq.shownLog = scale.log;

    p.save();
    p.setClipRect(plot);
    const SectionBlocks blocks = layeredBlocks(m, profile, ax, m.DrawMode == ModelSection::LayeredRelief);
    if (m.DrawMode == ModelSection::Contour) {
        paintContourPicture(p, contourSectionPicture(m, profile, ax), plot.topLeft());
    } else if (m.DrawMode == ModelSection::Smooth) {
        OffscreenFill gl;
        if (gl.CreateContext(static_cast<int>(plot.width()), static_cast<int>(plot.height()))) {
            renderSmoothSection(gl, m, profile, ax);
            p.drawImage(plot.topLeft(), toQImage(gl.image()));
        }
        if (m.DrawLabels) paintBlockLabels(p, plot, blocks);
    } else {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        for (const LayerBlock& b : blocks.blocks) {
            p.setBrush(toQColor(b.colour));
            p.drawPolygon(toPolygon(b.polygon, plot.topLeft()));
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, 1.0));
        for (const Polyline& l : blocks.borders) p.drawPolyline(toPolygon(l.points, plot.topLeft()));
        if (m.DrawLabels) paintBlockLabels(p, plot, blocks);
    }
    p.restore();

    if (!rq.wells.empty()) paintWells(p, plot, ax, m, rq.wells);
    paintAxes(p, plot, {ax, "Position, m", "Depth, m"});
    if (rq.colourBar)
        paintColourBar(p, barFor(plot, m.Levels, m.FillColors, {}, m.DrawMode == ModelSection::Smooth, m.pal, scale),
                       caption.bar);
    std::vector<StationMark> marks;
    for (int s : m.columnStations) {
        const StationData& st = profile.stations[static_cast<std::size_t>(s)];
        marks.push_back({ax.px(st.x), st.name, s == rq.currentStation});
    }
    paintStationMarks(p, plot, marks, QColor(Qt::white));
    return {};
}

}  // namespace telvor::render
