/*
 * Paints a model section, one parameter's station models laid out as columns over position and
 * depth, in layered, relief, contour or smooth form. It adds labels, wells, depth-of-investigation
 * lines, axes, a colour bar and station marks. layout fixes the section, scale and axes;
 * buildContent turns the models into column drawings, contour bands or a smooth image; paintFrame
 * draws everything, or only what reaches a dirty rectangle. ModelSectionCanvas keeps the last
 * Frame, so update can redraw only the columns and lines whose station data changed, and it
 * returns false when a full paint is needed instead.
 */
#include "render/model_section_canvas.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QFontMetricsF>
#include <QHash>

#include "core/graphics/model_section.hpp"
#include "core/graphics/model_section_blocks.hpp"
#include "core/graphics/model_section_fill.hpp"
#include "core/graphics/offscreen_fill.hpp"
#include "core/graphics/well_log_drawing.hpp"
#include "core/graphics/well_logs.hpp"
#include "render/paint_helpers.hpp"
#include "render/section_picture_parts.hpp"

namespace telvor::render {

using namespace detail;

namespace {

// Parameter 1 gets the permittivity captions, and any other value gets resistivity. Each caption
// pairs the picture title with the shorter colour-bar label.
Caption parameterCaption(int parameter) {
    if (parameter == 1) return {"Relative permittivity \u03B5", "\u03B5"};
    return {"Resistivity \u03C1, \u03A9\u00B7m", "\u03C1, \u03A9\u00B7m"};
}


// Codes 0 to 7 name the basic Qt patterns. Codes 8 and up cycle through the seven dense patterns,
// so 8 and 15 both give Dense1. Negative codes fall back to solid.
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
                const std::vector<carotagedata>& wells, const QRectF* dirty, const QFont& small) {
    p.save();
    // The clip is one pixel wider and taller so the right and bottom edges are painted. On a
    // partial repaint it is narrowed to the dirty rectangle.
    p.setClipRect(dirty ? plot.adjusted(0, 0, 1, 1).intersected(*dirty) : plot.adjusted(0, 0, 1, 1));
    // From here on coordinates are plot-relative, which is what ax.toPixel and ax.px return.
    p.translate(plot.topLeft());
    const QFontMetricsF fm(small);
    for (std::size_t i = 0; i < wells.size(); ++i) {
        const carotagedata& w = wells[i];
        if (!wellShown(w, m.LeftX, m.RightX) || w.samples.empty()) continue;
        // Kind 0 draws a value curve and kinds 1 to 3 draw a coloured strip. Any other kind draws
        // nothing.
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
            // If the caption's top would rise above the plot, it moves to the right of the first
            // point and below it.
            if (at.y() - fm.ascent() < 0) at = QPointF(px.front().x + 4, px.front().y + fm.ascent() + 1);
            // The caption is kept inside the plot's width. The max keeps the upper bound at least
            // 1 when the caption is wider than the plot.
            at.setX(std::clamp(at.x(), 1.0, std::max(1.0, plot.width() - cw - 1)));
            p.drawText(at, cap);
        } else if (w.displayKind >= 1 && w.displayKind <= 3) {
            const RectF ext = wellStripExtent(w, m.DrawMode);
            // normalized orders the corners whatever the axes' direction. toAlignedRect rounds
            // outward to whole pixels, so each strip row maps to exactly one pixel row.
            const QRectF r = QRectF(QPointF(ax.px(ext.left), ax.py(ext.top)), QPointF(ax.px(ext.right), ax.py(ext.bottom)))
                                 .normalized()
                                 .toAlignedRect();
            const int h = static_cast<int>(r.height());
            // A strip that rounds to no pixels is skipped before any rows are asked for.
            if (h <= 0 || r.width() <= 0) continue;
            // wellStripRows gives one entry per pixel row. The lambda lets the rows take the
            // section's level colours.
            const std::vector<StripRow> rows = wellStripRows(w, h, [&](double v) { return m.colourOf(v); });
            p.setRenderHint(QPainter::Antialiasing, false);
            // With an opaque background, the gaps in hatch and dot brushes paint white instead of
            // letting the white fill or earlier rows show through.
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
                // The separator is drawn after the row's fill so that it covers it.
                if (s.separator) p.fillRect(line, Qt::black);
            }
            p.setBackgroundMode(Qt::TransparentMode);
            p.setPen(QPen(Qt::black, 1.0));
            p.setBrush(Qt::NoBrush);
            // Shrinking by one pixel keeps the one-pixel outline inside r.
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

// The title shows the requested mode, and any value other than 1 to 3 reads as layered.
const char* modeName(int mode) {
    switch (mode) {
        case 1: return "layered, relief";
        case 2: return "contour";
        case 3: return "smooth";
        default: return "layered";
    }
}


// One value label as it is painted.
struct Label {
    QString text;
    QPointF at;  // start of the baseline, image pixels
    // Set when only the smaller font fitted; paintLabels chooses the font from this flag.
    bool smaller = false;
    QColor colour;
};

// What one column paints, in image pixels.
struct ColumnDraw {
    std::vector<QPolygonF> blocks;
    // One colour per entry of blocks, in the same order.
    arofint colours;
    std::vector<QPolygonF> borders;
    std::vector<Label> labels;
    // Starts empty (right < left), so the first unite takes the other rectangle whole, and an
    // empty column is never dirty.
    RectF bounds{0, 0, -1, -1};  // all of it, with room for rounding and glyph overhang
    bool empty() const { return bounds.right < bounds.left; }
};

// An empty rectangle acts as the identity, so bounds can grow from nothing.
RectF unite(const RectF& a, const RectF& b) {
    if (a.right < a.left) return b;
    if (b.right < b.left) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

RectF offset(const RectF& r, QPointF by) { return {r.left + by.x(), r.top + by.y(), r.right + by.x(), r.bottom + by.y()}; }

// Strict comparisons mean rectangles that only share an edge do not overlap.
bool overlaps(const RectF& a, const QRectF& b) {
    return a.left < b.right() && b.left() < a.right && a.top < b.bottom() && b.top() < a.bottom;
}

// The label fonts and their measures, made once per picture: measuring a
// label is most of what painting it costs.
QFont smallerOf(const QFont& font) {
    // Two pixels smaller, but never below 6 pixels. The font is expected to be pixel-sized, as the
    // Frame's fonts are.
    QFont f = font;
    f.setPixelSize(std::max(6, font.pixelSize() - 2));
    return f;
}

struct LabelFonts {
    // The metrics members are declared after the fonts they measure, so they are built from fonts
    // that are already initialised.
    explicit LabelFonts(const QFont& marks) : normal(marks), smaller(smallerOf(marks)) {}
    QFont normal;
    QFont smaller;
    QFontMetricsF normalMetrics{normal};
    QFontMetricsF smallerMetrics{smaller};
    // Widths are cached by text, so each distinct string is measured once per font for the whole
    // picture.
    QHash<QString, qreal> normalAdvance, smallerAdvance;

    const QFontMetricsF& metrics(bool small) const { return small ? smallerMetrics : normalMetrics; }
    qreal advance(bool small, const QString& s) {
        QHash<QString, qreal>& cache = small ? smallerAdvance : normalAdvance;
        const auto it = cache.constFind(s);
        if (it != cache.constEnd()) return *it;
        // insert returns an iterator to the stored width, so a miss is measured and returned in
        // one step.
        return cache.insert(s, metrics(small).horizontalAdvance(s)).value();
    }
};

// Each value in its block: the written form, else the shorter whole number,
// else the same in a smaller size; in black or white against the fill.
void addLabel(ColumnDraw& c, const LayerBlock& b, QPointF origin, LabelFonts& fonts) {
    // Every form is tried in the normal size first, then every form in the smaller size. The first
    // one labelPosition can place wins, and if none fits, the block gets no label.
    const std::vector<std::string> forms = layerLabelForms(b.value);
    for (const bool small : {false, true}) {
        const QFontMetricsF& fm = fonts.metrics(small);
        for (const std::string& form : forms) {
            QString s = QString::fromStdString(form);
            const qreal w = fonts.advance(small, s);
            const auto at = labelPosition(b.labelBox, w, fm.height());
            if (!at) continue;
            Label l;
            l.text = std::move(s);
            // labelPosition gives the top of the text box; adding the ascent moves it to the
            // baseline drawText needs. origin shifts block coordinates into image pixels.
            l.at = QPointF(origin.x() + at->x, origin.y() + at->y + fm.ascent());
            l.smaller = small;
            l.colour = toQColor(labelColourOn(b.colour));
            // Glyphs may reach a little past their advance and line height.
            c.bounds = unite(c.bounds, {origin.x() + at->x - 3, origin.y() + at->y - 3, origin.x() + at->x + w + 3,
                                        origin.y() + at->y + fm.height() + 3});
            c.labels.push_back(std::move(l));
            return;
        }
    }
}

// Brushes are cached per colour. thread_local gives each painting thread its own cache, so
// concurrent paints never share one.
const QBrush& brushOf(int colour) {
    // A few band colours serve thousands of blocks.
    thread_local QHash<int, QBrush> brushes;
    auto it = brushes.find(colour);
    if (it == brushes.end()) it = brushes.insert(colour, QBrush(toQColor(colour)));
    return *it;
}

RectF pointBounds(const QPolygonF& poly) {
    const QRectF r = poly.boundingRect();
    // Aliased fills and one-pixel lines stay within a pixel of their corners.
    return {std::floor(r.left()) - 2, std::floor(r.top()) - 2, std::ceil(r.right()) + 2, std::ceil(r.bottom()) + 2};
}

}  // namespace

struct ModelSectionCanvas::Frame {
    QRectF area;
    QSize imageSize;
    // A copy of the request as painted, including the range layout wrote back. update compares the
    // next request against it.
    ModelSectionRequest options;  // as painted
    QFont axisFont, marksFont;    // in pixels
    std::string why;              // nothing to show: the notice painted instead
    Caption caption;
    ModelSection m;
    ChosenScale scale;
    // m.LeftX and m.RightX, widened when shown wells reach beyond the columns. These are the axes'
    // horizontal limits.
    double left = 0.0, right = 0.0;
    QRectF plot;
    SectionAxes ax;
    std::vector<complex> wellPlaces;  // column top and relief height of each well
    // Per column (index into m.columnStations): the model it was drawn from and what it painted.
    std::vector<arofdouble> keptDepth, keptValues;
    std::vector<double> keptDoi, keptDoiConservative;  // per column, NaN: none
    std::vector<ColumnDraw> columns;
    ContourSection contour;
    SmoothSection smooth;
    QImage smoothImage;  // the smooth fill, plot-sized

    // Column drawings are needed in both layered modes. In smooth mode they are needed only for
    // their labels, since the smooth image replaces their blocks.
    bool keepsColumns() const {
        return m.DrawMode == ModelSection::Layered || m.DrawMode == ModelSection::LayeredRelief ||
               (m.DrawMode == ModelSection::Smooth && m.DrawLabels);
    }
};

namespace {

using Frame = ModelSectionCanvas::Frame;

// Columns, level scale, depth range, wells and axes: everything but the content.
std::string layout(Frame& f, const QRectF& area, const ProfileData& profile, ModelSectionRequest& rq) {
    // Any parameter other than 1 is treated as 0, resistivity.
    const int param = rq.parameter == 1 ? 1 : 0;
    f.area = area;
    f.caption = parameterCaption(param);
    f.axisFont = pictureFont(rq.axisFont, axisFont());
    f.marksFont = pictureFont(rq.marksFont, marksFont());
    ModelSection& m = f.m;
    m.Parameter = param;
    m.Numlevels = rq.levels;
    // The requested mode is clamped to the four drawing modes 0 to 3.
    m.DrawMode = std::clamp(rq.mode, 0, 3);
    m.DrawLabels = rq.labels;
    m.drawborder = rq.border;
    m.pal = rq.pal;
    m.SetStations(profile);
    // With no section, the notice is returned at once. No scale, axes or shown range are set, and
    // the caller skips buildContent.
    if (!m.HasSection) {
        f.why = std::string("no station has a model with ") + (param == 0 ? "resistivity" : "permittivity");
        return f.why;
    }
    if (rq.minDepth) m.MinDepth = *rq.minDepth;
    // The minimum is applied first, so a requested maximum counts only when it lies below the
    // minimum now in force.
    if (rq.maxDepth && *rq.maxDepth > m.MinDepth) m.MaxDepth = *rq.maxDepth;
    // Every value of every shown column feeds the scale choice, whatever depth range is displayed.
    arofdouble values;
    for (int s : m.columnStations) {
        const arofdouble& v = profile.stations[static_cast<std::size_t>(s)].params[static_cast<std::size_t>(param)];
        values.insert(values.end(), v.begin(), v.end());
    }
    f.scale = chooseScale(rq.scale, values, ParameterScaleKind(param) == 0, false, m.ScaleMin, m.ScaleMax, m.LogScale);
    // The chosen scale is written into the section before BuildLevels, which builds the levels
    // from it.
    m.LogScale = f.scale.log;
    m.ScaleMin = f.scale.min;
    m.ScaleMax = f.scale.max;
    m.BuildLevels();

    // The axes hold the wells whole: deeper logs extend the models' last
    // layers, strips beside the first or last column widen the range.
    f.left = m.LeftX;
    f.right = m.RightX;
    f.wellPlaces.clear();
    if (!rq.wells.empty()) {
        // placeWells sets each well's column top and relief height. These are recorded in
        // wellPlaces so sameLayout notices when a well moves.
        placeWells(rq.wells, profile, m.Blocks);
        for (const carotagedata& w : rq.wells) f.wellPlaces.push_back({w.columnTop, w.reliefHeight});
        // Only wells actually shown widen the range, and only ever outward. Deeper logs push
        // MaxDepth down, and strips outside the columns push left and right out.
        if (const std::optional<RectF> w = shownWellsExtent(rq.wells, m.LeftX, m.RightX, m.DrawMode)) {
            f.left = std::min(f.left, w->left);
            f.right = std::max(f.right, w->right);
            m.MinDepth = std::min(m.MinDepth, w->top);
            m.MaxDepth = std::max(m.MaxDepth, w->bottom);
        }
    }
    f.plot = sectionPlotRect(area);
    f.ax = SectionAxes{f.left, f.right, m.MinDepth, m.MaxDepth, false, f.plot.width(), f.plot.height()};
    // The range actually used is reported back in rq.shown and rq.shownLog.
    rq.shown = {f.left, m.MinDepth, f.right, m.MaxDepth};
    rq.shownLog = f.scale.log;
    return {};
}

// Builds column k's blocks, borders and labels, shifted from plot-relative to image pixels by the
// plot's top-left. Each piece's bounds are collected for dirty checks.
ColumnDraw columnDraw(const Frame& f, const ProfileData& profile, std::size_t k, LabelFonts& fonts) {
    SectionBlocks blocks;
    appendColumnBlocks(blocks, f.m, profile, f.ax, f.m.DrawMode == ModelSection::LayeredRelief, k);
    ColumnDraw c;
    const QPointF origin = f.plot.topLeft();
    for (LayerBlock& b : blocks.blocks) {
        c.blocks.push_back(toPolygon(b.polygon, origin));
        c.colours.push_back(b.colour);
        c.bounds = unite(c.bounds, pointBounds(c.blocks.back()));
    }
    for (const Polyline& l : blocks.borders) {
        c.borders.push_back(toPolygon(l.points, origin));
        c.bounds = unite(c.bounds, pointBounds(c.borders.back()));
    }
    if (f.m.DrawLabels)
        for (const LayerBlock& b : blocks.blocks) addLabel(c, b, origin, fonts);
    return c;
}

// Returns NaN when the station index is negative or past the list, or its depth is not finite. NaN
// means "no depth" everywhere below.
double depthOf(const std::vector<double>& depths, int station) {
    const std::size_t s = static_cast<std::size_t>(station);
    return station >= 0 && s < depths.size() && std::isfinite(depths[s]) ? depths[s] : std::nan("");
}

// The model is copied as drawn, so update can tell when the station's depth or values change.
void keepModel(Frame& f, const ProfileData& profile, std::size_t k) {
    const int s = f.m.columnStations[k];
    const StationData& st = profile.stations[static_cast<std::size_t>(s)];
    f.keptDepth[k] = st.depth;
    f.keptValues[k] = st.params[static_cast<std::size_t>(f.m.Parameter)];
}

void keepDoi(Frame& f, const ModelSectionRequest& rq, std::size_t k) {
    const int s = f.m.columnStations[k];
    const bool on = rq.depthOfInvestigation;
    f.keptDoi[k] = on ? depthOf(rq.doiStandard, s) : std::nan("");
    f.keptDoiConservative[k] = on ? depthOf(rq.doiConservative, s) : std::nan("");
}

// NaN never equals itself, so two absent depths must be matched explicitly.
bool sameDepth(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// A depth-of-investigation point over column k in image pixels: below the
// column's model top, so it follows the relief as the blocks do.
std::optional<QPointF> doiPoint(const Frame& f, const ProfileData& profile, std::size_t k, double doi) {
    if (std::isnan(doi) || f.keptDepth[k].empty()) return std::nullopt;
    const StationData& st = profile.stations[static_cast<std::size_t>(f.m.columnStations[k])];
    // The DOI is measured down from the column's model top, the first depth, so on relief the line
    // follows the terrain.
    return f.plot.topLeft() + QPointF(f.ax.px(st.x), f.ax.py(f.keptDepth[k].front() + doi));
}

// Runs of neighbouring columns with a depth: each run's line reaches to the
// outer edges of its end columns.
std::vector<QPolygonF> doiRuns(const Frame& f, const ProfileData& profile, const std::vector<double>& doi) {
    std::vector<QPolygonF> runs;
    QPolygonF run;
    std::size_t last = 0;
    // Ends the current run level with its last point, at the right edge (im of the Blocks entry)
    // of the last column that had a depth.
    auto close = [&] {
        if (run.isEmpty()) return;
        const complex b = f.m.Blocks[static_cast<std::size_t>(f.m.columnStations[last])];
        run << QPointF(f.plot.left() + f.ax.px(b.im), run.back().y());
        runs.push_back(run);
        run.clear();
    };
    for (std::size_t k = 0; k < doi.size(); ++k) {
        const std::optional<QPointF> at = doiPoint(f, profile, k, doi[k]);
        if (!at) {
            close();
            continue;
        }
        // A new run starts at the left edge (re) of its first column, level with its first point.
        // For example, depths at columns 0, 1 and 3 give two runs: left0, p0, p1, right1 and
        // left3, p3, right3.
        if (run.isEmpty()) {
            const complex b = f.m.Blocks[static_cast<std::size_t>(f.m.columnStations[k])];
            run << QPointF(f.plot.left() + f.ax.px(b.re), at->y());
        }
        run << *at;
        last = k;
    }
    close();
    return runs;
}

// The model below the standard depth is faded towards white (still readable),
// the standard depth drawn as a line and the conservative one dashed.
void paintDoi(QPainter& p, const Frame& f, const ProfileData& profile) {
    const std::vector<QPolygonF> standard = doiRuns(f, profile, f.keptDoi);
    const std::vector<QPolygonF> conservative = doiRuns(f, profile, f.keptDoiConservative);
    // When neither depth exists anywhere, nothing is saved or painted.
    if (standard.empty() && conservative.empty()) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    // Semi-transparent white over the model fades it while keeping the colours readable.
    p.setBrush(QColor(255, 255, 255, 150));
    for (const QPolygonF& run : standard) {
        // Closed below the plot and below the line, so it never crosses itself.
        double bottom = f.plot.bottom() + 2;
        for (const QPointF& q : run) bottom = std::max(bottom, q.y() + 2);
        QPolygonF area = run;
        // Closes each run: down from its last point, across, then back up at its first point.
        area << QPointF(run.back().x(), bottom) << QPointF(run.front().x(), bottom);
        p.drawPolygon(area, Qt::WindingFill);
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    // Segment by segment, so the dashes of one segment never depend on the
    // length of those before it (a repaint of one station stays the same).
    p.setPen(QPen(QColor(40, 40, 40), 1.0, Qt::DashLine, Qt::FlatCap, Qt::RoundJoin));
    for (const QPolygonF& run : conservative)
        for (qsizetype i = 1; i < run.size(); ++i) p.drawLine(run[i - 1], run[i]);
    p.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    for (const QPolygonF& run : standard) p.drawPolyline(run);
    p.restore();
}

// The fill's pixels in the kept image's format, for `part` of it.
void copySmoothPixels(const RgbImage& src, QImage& to, const QRect& part) {
    // src holds three bytes per pixel, read as R, G, B, row by row at src.width per row. part must
    // lie inside both images.
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const std::uint8_t* from = src.rgb.data() +
                                   (static_cast<std::size_t>(y) * static_cast<std::size_t>(src.width) + static_cast<std::size_t>(part.left())) * 3;
        QRgb* row = reinterpret_cast<QRgb*>(to.scanLine(y)) + part.left();
        for (int x = 0; x < part.width(); ++x, from += 3) row[x] = qRgb(from[0], from[1], from[2]);
    }
}

QImage smoothImageOf(const SmoothSection& s) {
    // Format_RGB32 matches the QRgb words copySmoothPixels writes into each scan line.
    QImage image(s.fill.image().width, s.fill.image().height, QImage::Format_RGB32);
    copySmoothPixels(s.fill.image(), image, image.rect());
    return image;
}

// The content of the plot from the models.
void buildContent(Frame& f, const ProfileData& profile, const ModelSectionRequest& rq) {
    const std::size_t n = f.m.columnStations.size();
    // Every per-column store is resized to the current column count, so index k always means
    // m.columnStations[k].
    f.keptDepth.assign(n, {});
    f.keptValues.assign(n, {});
    f.keptDoi.assign(n, std::nan(""));
    f.keptDoiConservative.assign(n, std::nan(""));
    f.columns.assign(n, {});
    for (std::size_t k = 0; k < n; ++k) {
        keepModel(f, profile, k);
        keepDoi(f, rq, k);
    }
    if (f.keepsColumns()) {
        // One LabelFonts serves every column, so repeated label texts are measured only once.
        LabelFonts fonts(f.marksFont);
        for (std::size_t k = 0; k < n; ++k) f.columns[k] = columnDraw(f, profile, k, fonts);
    }
    if (f.m.DrawMode == ModelSection::Contour) f.contour.build(f.m, profile, f.ax);
    // smoothImage is set only when the smooth build succeeds. Otherwise it stays null and
    // paintFrame leaves the plot unfilled.
    if (f.m.DrawMode == ModelSection::Smooth && f.smooth.build(f.m, profile, f.ax)) f.smoothImage = smoothImageOf(f.smooth);
}

void paintLabels(QPainter& p, const Frame& f, const QRectF* dirty) {
    p.save();
    const QFont& normal = f.marksFont;
    const QFont smaller = smallerOf(normal);
    for (const ColumnDraw& c : f.columns) {
        // Labels were placed at build time, so here only font, colour and text are set. Columns
        // whose bounds miss the dirty area are skipped.
        if (dirty && !overlaps(c.bounds, *dirty)) continue;
        for (const Label& l : c.labels) {
            p.setFont(l.smaller ? smaller : normal);
            p.setPen(l.colour);
            p.drawText(l.at, l.text);
        }
    }
    p.restore();
}

// The picture, or with `dirty` only what reaches into that rectangle of the
// plot, in the same order (the painter is clipped to it).
void paintFrame(const Frame& f, QPainter& p, const ProfileData& profile, const ModelSectionRequest& rq,
                const QRectF* dirty) {
    const ModelSection& m = f.m;
    // The title is painted only on a full paint; partial repaints stay inside the plot and its
    // frame.
    if (!dirty)
        paintTitle(p, f.area, "Model section: " + f.caption.title + " (" + modeName(rq.mode) + ")",
                   titleFontFor(rq.axisFont));
    // With no section, the notice replaces everything below the title.
    if (!f.why.empty()) {
        paintNotice(p, f.area, f.why);
        return;
    }
    const QRectF& plot = f.plot;
    p.save();
    // Fills, labels and the DOI are clipped to the plot, and to the dirty rectangle when there is
    // one.
    p.setClipRect(dirty ? plot.intersected(*dirty) : plot);
    if (m.DrawMode == ModelSection::Contour) {
        p.save();
        // Without antialiasing neighbouring bands meet without a seam.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        QPolygonF poly;  // one buffer for thousands of small bands
        for (std::size_t t = 0; t < f.contour.bands.size(); ++t) {
            // Each band level has its own plot-relative bounds. Levels that lie wholly outside the
            // dirty area are skipped.
            if (dirty && !overlaps(offset(f.contour.bounds[t], plot.topLeft()), *dirty)) continue;
            for (const FilledPolygon& b : f.contour.bands[t]) {
                poly.clear();
                for (const PointF& q : b.points) poly << QPointF(q.x, q.y) + plot.topLeft();
                p.setBrush(brushOf(b.colour));
                p.drawPolygon(poly);
            }
        }
        p.restore();
    } else if (m.DrawMode == ModelSection::Smooth) {
        if (!f.smoothImage.isNull()) {
            if (dirty) {
                const QRect part = plot.intersected(*dirty).toAlignedRect();
                // Only the dirty part is copied. Its source rectangle is shifted into the kept
                // image's own coordinates, which start at the plot's top-left.
                p.drawImage(part.topLeft(), f.smoothImage, part.translated(-plot.topLeft().toPoint()));
            } else {
                p.drawImage(plot.topLeft(), f.smoothImage);
            }
        }
        if (m.DrawLabels) paintLabels(p, f, dirty);
    } else {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        for (const ColumnDraw& c : f.columns) {
            if (dirty && !overlaps(c.bounds, *dirty)) continue;
            for (std::size_t i = 0; i < c.blocks.size(); ++i) {
                p.setBrush(brushOf(c.colours[i]));
                p.drawPolygon(c.blocks[i]);
            }
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, 1.0));
        for (const ColumnDraw& c : f.columns) {
            if (dirty && !overlaps(c.bounds, *dirty)) continue;
            for (const QPolygonF& l : c.borders) p.drawPolyline(l);
        }
        if (m.DrawLabels) paintLabels(p, f, dirty);
    }
    // The DOI is painted over the fill and labels while the plot clip still holds.
    if (rq.depthOfInvestigation) paintDoi(p, f, profile);
    p.restore();

    // Wells and axes go over everything in the plot. On a repaint they stay within the caller's
    // clip.
    if (!rq.wells.empty()) paintWells(p, plot, f.ax, m, rq.wells, dirty, f.marksFont);
    paintAxes(p, plot, {f.ax, "Position, m", "Depth, m", f.axisFont});
    // The colour bar and the station marks lie outside the plot.
    if (dirty) return;
    if (rq.colourBar)
        paintColourBar(p,
                       barFor(plot, m.Levels, m.FillColors, {}, m.DrawMode == ModelSection::Smooth, m.pal, f.scale,
                              f.axisFont),
                       f.caption.bar, f.axisFont);
    std::vector<StationMark> marks;
    for (int s : m.columnStations) {
        const StationData& st = profile.stations[static_cast<std::size_t>(s)];
        // The third field is true only for the requested current station.
        marks.push_back({f.ax.px(st.x), st.name, s == rq.currentStation});
    }
    paintStationMarks(p, plot, marks, QColor(Qt::white), f.marksFont);
}

bool sameScaleChoice(const ScaleChoice& a, const ScaleChoice& b) {
    // The range is compared by value only when both requests have one.
    return a.forceLog == b.forceLog && a.forceLinear == b.forceLinear && a.dataRange == b.dataRange &&
           a.range.has_value() == b.range.has_value() &&
           (!a.range || (a.range->min == b.range->min && a.range->max == b.range->max));
}

bool sameWells(const std::vector<carotagedata>& a, const std::vector<carotagedata>& b) {
    // Any difference in file, position, display, samples, caption, colour or central value counts,
    // so sameOptions fails and a full paint follows.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].logFile != b[i].logFile || a[i].position != b[i].position || a[i].displayKind != b[i].displayKind ||
            a[i].halfWidth != b[i].halfWidth || a[i].samples != b[i].samples || a[i].caption != b[i].caption ||
            a[i].curveColor != b[i].curveColor || a[i].centralValue != b[i].centralValue)
            return false;
    return true;
}

// The depth limits count by the range they give (sameLayout): the view fixes
// them to the range its first picture showed.
bool sameOptions(const ModelSectionRequest& a, const ModelSectionRequest& b) {
    // The DOI depths themselves are left out, since update redraws wherever they moved.
    return a.parameter == b.parameter && a.mode == b.mode && a.levels == b.levels && sameScaleChoice(a.scale, b.scale) &&
           a.labels == b.labels && a.border == b.border && a.colourBar == b.colourBar &&
           a.currentStation == b.currentStation && a.pal == b.pal && a.axisFont == b.axisFont &&
           a.marksFont == b.marksFont && sameWells(a.wells, b.wells) &&
           a.depthOfInvestigation == b.depthOfInvestigation;
}

// Whether everything outside the changed columns is drawn as before.
bool sameLayout(const Frame& a, const Frame& b) {
    // Everything painted outside the changed columns must match: columns, block edges, model tops,
    // depth and position range, plot, scale, levels, colours and well places.
    return a.why == b.why && a.m.columnStations == b.m.columnStations && a.m.Blocks == b.m.Blocks &&
           a.m.TopOutlines == b.m.TopOutlines && a.m.MinDepth == b.m.MinDepth && a.m.MaxDepth == b.m.MaxDepth &&
           a.left == b.left && a.right == b.right && a.plot == b.plot && a.scale == b.scale &&
           a.m.ScaleMin == b.m.ScaleMin && a.m.ScaleMax == b.m.ScaleMax && a.m.LogScale == b.m.LogScale &&
           a.m.Levels == b.m.Levels && a.m.FillColors == b.m.FillColors && a.wellPlaces == b.wellPlaces;
}

}  // namespace

ModelSectionCanvas::ModelSectionCanvas() = default;
ModelSectionCanvas::~ModelSectionCanvas() = default;

void ModelSectionCanvas::clear() {
    // After clear, update always returns false until the next paint.
    frame_.reset();
    repainted_.clear();
}

std::string ModelSectionCanvas::paint(QImage& image, const QRectF& area, const ProfileData& profile,
                                      ModelSectionRequest& rq) {
    // repainted_ lists the rectangles of the last update; a full paint leaves it empty.
    repainted_.clear();
    // The old frame is replaced even when layout fails. A frame with a notice makes every update
    // return false.
    frame_ = std::make_unique<Frame>();
    Frame& f = *frame_;
    f.imageSize = image.size();
    if (layout(f, area, profile, rq).empty()) buildContent(f, profile, rq);
    // Stored after layout, so the copy already holds the shown range and log flag layout wrote
    // back.
    f.options = rq;
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintFrame(f, p, profile, rq, nullptr);
    return f.why;
}

bool ModelSectionCanvas::update(QImage& image, const QRectF& area, const ProfileData& profile,
                                ModelSectionRequest& rq) {
    repainted_.clear();
    // If the image size, area or options differ, or the frame holds a notice, update returns false
    // without touching the image.
    if (!frame_ || !frame_->why.empty() || image.size() != frame_->imageSize || area != frame_->area ||
        !sameOptions(frame_->options, rq))
        return false;
    Frame& f = *frame_;
    // The layout again from the models: a changed depth range, level scale
    // (a value beyond the old data range) or well placement changes the
    // whole picture.
    Frame next;
    // The layout runs on a copy, so rq's shown range changes only when the update succeeds.
    ModelSectionRequest probe = rq;
    if (!layout(next, area, profile, probe).empty() || !sameLayout(f, next)) return false;
    // The fresh section replaces the kept one, so columnDraw and the contour or smooth updates use
    // its blocks and levels.
    f.m = next.m;

    const std::size_t n = f.m.columnStations.size();
    DirtyRects dirty;  // image pixels
    std::vector<bool> changed(n, false);
    for (std::size_t k = 0; k < n; ++k) {
        const StationData& st = profile.stations[static_cast<std::size_t>(f.m.columnStations[k])];
        // A column has changed when its depth or values differ from those kept at the last paint
        // or update.
        changed[k] = st.depth != f.keptDepth[k] || st.params[static_cast<std::size_t>(f.m.Parameter)] != f.keptValues[k];
    }
    if (f.keepsColumns()) {
        // A column follows its own model and, under the relief, its neighbours' model tops.
        LabelFonts fonts(f.marksFont);
        std::vector<bool> redo(n, false);
        for (std::size_t k = 0; k < n; ++k)
            if (changed[k])
                for (std::size_t j = k > 0 ? k - 1 : 0; j <= std::min(k + 1, n - 1); ++j) redo[j] = true;
        for (std::size_t k = 0; k < n; ++k) {
            if (!redo[k]) continue;
            ColumnDraw c = columnDraw(f, profile, k, fonts);
            // The dirty area covers both the old and new bounds, so pixels left by the old drawing
            // are cleared too.
            const RectF both = unite(f.columns[k].bounds, c.bounds);
            if (!(both.right < both.left)) addDirtyRect(dirty, both);
            f.columns[k] = std::move(c);
        }
    }
    // The line's segments either side of a station whose model or depth of
    // investigation changed, and the faded area under them.
    std::vector<bool> lineMoves(n, false);
    // With DOI off, no line moves and no line area is repainted.
    if (rq.depthOfInvestigation) {
        for (std::size_t k = 0; k < n; ++k) {
            const int s = f.m.columnStations[k];
            lineMoves[k] = changed[k] || !sameDepth(f.keptDoi[k], depthOf(rq.doiStandard, s)) ||
                           !sameDepth(f.keptDoiConservative[k], depthOf(rq.doiConservative, s));
        }
    }
    // Returns the area the DOI line and fade around column k can touch. It runs from the
    // neighbouring stations' x, or the plot edges at the ends, and from the highest DOI point
    // among k and its neighbours down to the plot bottom. It is empty when none of them has a
    // point.
    auto lineReach = [&](std::size_t k) {
        RectF r{0, 0, -1, -1};
        const std::size_t from = k > 0 ? k - 1 : 0, to = std::min(k + 1, n - 1);
        double top = 1e300;
        for (std::size_t j = from; j <= to; ++j)
            for (double doi : {f.keptDoi[j], f.keptDoiConservative[j]})
                if (const std::optional<QPointF> at = doiPoint(f, profile, j, doi)) top = std::min(top, at->y());
        if (top == 1e300) return r;
        const auto stationX = [&](std::size_t j) {
            return f.plot.left() + f.ax.px(profile.stations[static_cast<std::size_t>(f.m.columnStations[j])].x);
        };
        const double left = k > 0 ? stationX(k - 1) : f.plot.left();
        const double right = k + 1 < n ? stationX(k + 1) : f.plot.right();
        return RectF{left - 3, std::max(f.plot.top(), top - 3), right + 3, f.plot.bottom() + 1};
    };
    std::vector<RectF> lineBefore(n, RectF{0, 0, -1, -1});
    // Each reach is measured before the kept depths change and again after, so both the old and
    // new lines are cleared.
    for (std::size_t k = 0; k < n; ++k)
        if (lineMoves[k]) lineBefore[k] = lineReach(k);
    for (std::size_t k = 0; k < n; ++k) {
        // The kept copies are replaced only where something changed; unchanged columns keep their
        // stored state.
        if (changed[k]) keepModel(f, profile, k);
        if (lineMoves[k]) keepDoi(f, rq, k);
    }
    for (std::size_t k = 0; k < n; ++k) {
        if (!lineMoves[k]) continue;
        const RectF both = unite(lineBefore[k], lineReach(k));
        if (!(both.right < both.left)) addDirtyRect(dirty, both);
    }
    if (f.m.DrawMode == ModelSection::Contour || f.m.DrawMode == ModelSection::Smooth) {
        const std::optional<DirtyRects> inPlot = f.m.DrawMode == ModelSection::Contour
                                                     ? f.contour.update(f.m, profile)
                                                     : f.smooth.update(f.m, profile, f.ax);
        if (!inPlot) {
            frame_.reset();  // half brought up to date: paint whole
            return false;
        }
        for (const RectF& r : *inPlot) {
            if (f.m.DrawMode == ModelSection::Smooth && !f.smoothImage.isNull()) {
                // The changed part of the fill into the kept image.
                const QRect part = QRect(QPoint(static_cast<int>(r.left), static_cast<int>(r.top)),
                                         QPoint(static_cast<int>(r.right) - 1, static_cast<int>(r.bottom) - 1))
                                       .intersected(f.smoothImage.rect());
                copySmoothPixels(f.smooth.fill.image(), f.smoothImage, part);
            }
            // Contour and smooth rectangles are plot-relative and are shifted into image pixels.
            addDirtyRect(dirty, offset(r, f.plot.topLeft()));
        }
    }

    // Only the plot and its frame change.
    const QRect frame = f.plot.toAlignedRect().adjusted(0, 0, 1, 1);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (const RectF& r : dirty) {
        // Rounded outward to whole pixels and cut to the plot plus its frame line.
        const QRect pixels = QRect(QPoint(static_cast<int>(std::floor(r.left)), static_cast<int>(std::floor(r.top))),
                                   QPoint(static_cast<int>(std::ceil(r.right)) - 1, static_cast<int>(std::ceil(r.bottom)) - 1))
                                 .intersected(frame);
        if (pixels.isEmpty()) continue;
        const QRectF clip(pixels);
        p.save();
        p.setClipRect(clip);
        // Each rectangle is blanked and then repainted in the full paint's order under its clip,
        // so overlapping layers come out as in a full paint.
        p.fillRect(clip, Qt::white);
        paintFrame(f, p, profile, rq, &clip);
        p.restore();
        repainted_.push_back(pixels);
    }
    // From now on the next update compares against the request now shown on the image.
    f.options = rq;
    // Only on success does the range from this update's layout reach the caller.
    rq.shown = probe.shown;
    rq.shownLog = probe.shownLog;
    return true;
}

// Paints once onto any painter without keeping a Frame, so nothing is stored for a later update.
std::string paintModelSection(QPainter& p, const QRectF& area, const ProfileData& profile, ModelSectionRequest& rq) {
    Frame f;
    if (layout(f, area, profile, rq).empty()) buildContent(f, profile, rq);
    paintFrame(f, p, profile, rq, nullptr);
    return f.why;
}

}  // namespace telvor::render
