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

std::string kindTitle(const ProfileData& profile, int kind) {
    const std::string name = profile.labels().longNames[static_cast<std::size_t>(kind)];
    return kind == 0 ? name + ", Ohm\u00B7m" : name;
}

}  // namespace

QRectF sectionPlotRect(const QRectF& area) {
    // Whole pixels, so the rasterised image and the vector picture line up.
    const double l = std::round(area.left() + MarginLeft), t = std::round(area.top() + MarginTop);
    const double r = std::round(area.right() - MarginRight), b = std::round(area.bottom() - MarginBottom);
    return QRectF(l, t, std::max(1.0, r - l), std::max(1.0, b - t));
}

std::string paintPseudoSection(QPainter& p, const QRectF& area, const ProfileData& profile,
                               const PseudoSectionRequest& rq) {
    const std::string title = "Pseudo-section: " + kindTitle(profile, std::clamp(rq.kind, 0, 2));
    paintTitle(p, area, title);
    ContourEngine e;
    e.Numlevels = rq.levels;
    e.LinesVisible = rq.isolines;
    e.SmoothImage = rq.smooth;
    e.pal = rq.pal;
    e.ipal = rq.ipal;
    const PseudoSectionFill fill = FillFromProfile(e, profile, rq.kind, 0, 0);
    if (!fill.filled) {
        const std::string why = "no " + kindTitle(profile, std::clamp(rq.kind, 0, 2)) +
                                " values at two or more stations and frequencies";
        paintNotice(p, area, why);
        return why;
    }
    if (rq.forceLog && !e.LogScale && e.ScaleMin > 0) {
        e.LogScale = true;
        e.BuildLevels();
    }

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

    paintAxes(p, plot, {ax, "Position, m", "VT"});
    const std::string caption = rq.kind == 0 ? "\u03C1_a" : profile.labels().longNames[static_cast<std::size_t>(rq.kind)];
    paintColourBar(p, colourBarFor(plot, e.Levels, e.FillColors, e.LineColors, rq.smooth, e.pal), caption);
    std::vector<StationMark> marks;
    for (std::size_t i = 0; i < fill.StationMarks.size(); ++i) {
        const int s = fill.markStations[i];
        marks.push_back({ax.px(fill.StationMarks[i].re), profile.stations[static_cast<std::size_t>(s)].name,
                         s == rq.currentStation});
    }
    paintStationMarks(p, plot, marks, Qt::black);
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

void paintWells(QPainter& p, const QRectF& plot, const SectionAxes& ax, const ModelSection& m,
                const ProfileData& profile, std::vector<carotagedata>& wells) {
    placeWells(wells, profile, m.Blocks);
    p.save();
    p.setClipRect(plot);
    p.translate(plot.topLeft());
    const QFont small = marksFont();
    const QFontMetricsF fm(small);
    for (std::size_t i = 0; i < wells.size(); ++i) {
        carotagedata& w = wells[i];
        if (!wellShown(w, m.LeftX, m.RightX) || w.samples.empty()) continue;
        setStripExtent(w, m.LeftX, m.RightX);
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
            p.drawText(QPointF(px.front().x - fm.horizontalAdvance(cap) / 2, px.front().y - 3), cap);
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

void paintBlockLabels(QPainter& p, const QRectF& plot, const SectionBlocks& blocks) {
    p.save();
    p.setFont(marksFont());
    p.setPen(Qt::black);
    const QFontMetricsF fm(p.font());
    for (const LayerBlock& b : blocks.blocks) {
        const QString s = QString::fromStdString(layerLabelText(b.value));
        const auto at = labelPosition(b.labelBox, fm.horizontalAdvance(s), fm.height());
        if (at) p.drawText(QPointF(plot.left() + at->x, plot.top() + at->y + fm.ascent()), s);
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
    const std::string name = param == 0 ? "Resistivity, Ohm\u00B7m" : "Permittivity";
    paintTitle(p, area, std::string("Model section: ") + name + " (" + modeName(rq.mode) + ")");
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
    if (rq.forceLog && !m.LogScale && m.ScaleMin > 0) {
        m.LogScale = true;
        m.BuildLevels();
    }
    const QRectF plot = sectionPlotRect(area);
    const SectionAxes ax{m.LeftX, m.RightX, m.MinDepth, m.MaxDepth, false, plot.width(), plot.height()};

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

    if (!rq.wells.empty()) paintWells(p, plot, ax, m, profile, rq.wells);
    paintAxes(p, plot, {ax, "Position, m", "Depth, m"});
    paintColourBar(p, colourBarFor(plot, m.Levels, m.FillColors, {}, m.DrawMode == ModelSection::Smooth, m.pal),
                   param == 0 ? "\u03C1" : "\u03B5");
    std::vector<StationMark> marks;
    for (int s : m.columnStations) {
        const StationData& st = profile.stations[static_cast<std::size_t>(s)];
        marks.push_back({ax.px(st.x), st.name, s == rq.currentStation});
    }
    paintStationMarks(p, plot, marks, QColor(Qt::white));
    return {};
}

}  // namespace telvor::render
