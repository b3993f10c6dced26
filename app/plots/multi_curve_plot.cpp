/*
 * Plots one station's observed and calculated curves for up to two data kinds, one on the left
 * (red) and one on the right (blue) value axis against a logarithmic period axis, each kind with
 * one graph pair and error bars per data row. ShowStation is the central path: on a rebuild it
 * decides log or linear scales over the whole profile, sets up axes and legend, then rebuilds or
 * refills the series of each side and rescales. Session notifications refill only what changed.
 * The mouse grades single points through a weight menu, Ctrl-drag shifts a whole observed row, Alt
 * shows a crosshair and the wheel sizes it. Only the plot with index 0 reads and writes the shared
 * options in the settings file.
 */
#include "app/plots/multi_curve_plot.hpp"

#include <QMenu>
#include <QSettings>

#include <algorithm>
#include <cmath>

#include "app/dialogs/multi_curve_setup.hpp"
#include "app/plots/chart_axes.hpp"
#include "app/plots/chart_options.hpp"
#include "app/plots/chart_rules.hpp"
#include "app/plots/plot_keys.hpp"
#include "app/plots/plot_options_kept.hpp"
#include "core/session/curve_edits.hpp"
#include "core/util/text.hpp"
#include "settings/settings_file.hpp"

namespace telvor::app {

namespace {

// Pick radius in pixels: only an observed point this close to the mouse counts as hit.
constexpr double PointPixels = 5.0;
// Half-length of the crosshair arms in pixels; the wheel changes it in steps of 4 between 4 and
// 100.
constexpr int CursorMin = 4, CursorMax = 100, CursorStep = 4;

// Rows of a side in colours of that side's axis, each row its own shade.
QColor rowColour(int side, int row) {
    static const std::array<QColor, 5> left{QColor(230, 0, 0), QColor(128, 0, 0), QColor(255, 0, 255),
                                            QColor(128, 128, 0), QColor(255, 128, 0)};
    static const std::array<QColor, 5> right{QColor(0, 0, 230), QColor(0, 0, 128), QColor(0, 128, 128),
                                             QColor(128, 0, 128), QColor(0, 128, 0)};
    const auto& list = side == 0 ? left : right;
    // The row number wraps modulo five: row 6 on the right side gets the same colour as row 1.
    return list[static_cast<std::size_t>(row) % list.size()];
}

QString numberText(double v) { return QString::fromStdString(formatNumber(0, true, v)); }

// The value axis title with its unit: resistivity in Ω·m, the phase in
// degrees, the normalised field components in relative units.
QString kindAxisTitle(const ProfileData& p, int kind) {
    // Kind 0 is always titled as apparent resistivity; any other kind takes its symbol from the
    // profile.
    if (kind == 0) return QStringLiteral("ρₐ, Ω·m");
    const QString symbol = dataSymbol(p, kind);
    if (symbol == QStringLiteral("φ")) return symbol + QStringLiteral(", °");
    return symbol + QObject::tr(", rel. units");
}


}  // namespace

// Example: layout 2 gives the sections "MCPoptions2" and "2_mcp".
QString multiCurveOptionsSection(int layout) { return QStringLiteral("MCPoptions%1").arg(layout); }
QString multiCurveChartSection(int layout) { return QStringLiteral("%1_mcp").arg(layout); }

TMultiCurvePlot::TMultiCurvePlot(Session& session, std::shared_ptr<MultiCurveOptions> options, int index, int layout,
                                 QWidget* parent)
    : QCustomPlot(parent), session_(session), options_(std::move(options)), index_(index) {
    // Without shared options the plot creates its own.
    if (!options_) options_ = std::make_shared<MultiCurveOptions>();
    // The layout is written into the options, so every plot sharing them ends up with the last
    // layout given.
    options_->layout = layout;
    resize(500, 420);
    setMinimumSize(160, 120);
    setBackground(Qt::white);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setSelectionRectMode(QCP::srmZoom);
    // Zooming acts on the period axis and both value axes together.
    axisRect()->setRangeZoomAxes({xAxis, yAxis, yAxis2});
    setNoAntialiasingOnDrag(true);

    // The top row: the left axis title, the station, the right axis title,
    // all upright so the symbols read as letters.
    plotLayout()->insertRow(0);
    auto* top = new QCPLayoutGrid;
    plotLayout()->addElement(0, 0, top);
    const QFont axisTitleFont(options_->fontName, options_->legendFontSize + 1);
    for (int side = 0; side < 2; ++side) {
        auto* t = new QCPTextElement(this, QString(), axisTitleFont);
        t->setTextFlags(side == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
        t->setTextColor(side == 0 ? QColor(Qt::red) : QColor(Qt::blue));
        axisTitles_[static_cast<std::size_t>(side)] = t;
    }
    // The station title sits in the middle column of the top row.
    title_ = new QCPTextElement(this, QString(), QFont(options_->fontName, options_->legendFontSize + 1, QFont::Bold));
    title_->setTextColor(Qt::blue);
    top->addElement(0, 0, axisTitles_[0]);
    top->addElement(0, 1, title_);
    top->addElement(0, 2, axisTitles_[1]);
    top->setColumnStretchFactors({1.0, 1.0, 1.0});
    // Clicking the title makes this plot's station the session's current one, if it is valid.
    connect(title_, &QCPTextElement::clicked, this, [this] {
        if (session_.hasStation(station_)) session_.SelectStation(station_);
    });

    // The legend goes below the plot, never over the curves.
    axisRect()->insetLayout()->take(legend);
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, false);
    // Entries fill columns first and wrap after four: six entries make a row of four and a row of
    // two.
    legend->setWrap(4);
    legend->setBorderPen(Qt::NoPen);
    legend->setMargins(QMargins(2, 0, 2, 0));
    legend->setRowSpacing(0);

    // The two crosshair lines live in pixel coordinates on the overlay layer, so moving them
    // repaints only that layer.
    for (auto& line : cursorLines_) {
        line = new QCPItemLine(this);
        line->setLayer(QStringLiteral("overlay"));
        line->setPen(QPen(Qt::black, 1));
        line->start->setType(QCPItemPosition::ptAbsolute);
        line->end->setType(QCPItemPosition::ptAbsolute);
        line->setVisible(false);
        line->setSelectable(false);
    }

    // The settings are read before setupAxes, so fonts and the legend flag come from the stored
    // values.
    if (index_ == 0) readSettings();
    setupAxes();
    updateLegend();
    buildWeightMenu();
    buildOwnMenu();
    // Observing starts only once every menu and element exists.
    session_.addObserver(this);
}

TMultiCurvePlot::~TMultiCurvePlot() {
    session_.removeObserver(this);
    // Only the plot that read the settings writes them back.
    if (index_ == 0) writeSettings();
    // A legend taken out of the layout is no longer freed with it.
    if (legend && legend->layout() != plotLayout()) delete legend;
}

const StationData* TMultiCurvePlot::stationData() const {
    // Null when this plot has no valid station.
    return session_.hasStation(station_) ? &session_.profile().stations[static_cast<std::size_t>(station_)] : nullptr;
}

int TMultiCurvePlot::sideKind(int side) const {
    const int k = kinds_[static_cast<std::size_t>(side)];
    // Any stored kind outside the known range reads as -1, no data on that side.
    return k >= 0 && k < DataKindCount ? k : -1;
}

QCPGraph* TMultiCurvePlot::observedGraph(int side, int row) const {
    const auto& v = observed_[static_cast<std::size_t>(side)];
    // Out-of-range rows give nullptr; the same check guards the calculated and error-bar accessors
    // below.
    return row >= 0 && row < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(row)].observed : nullptr;
}
QCPGraph* TMultiCurvePlot::calculatedGraph(int side, int row) const {
    const auto& v = observed_[static_cast<std::size_t>(side)];
    return row >= 0 && row < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(row)].calculated : nullptr;
}
QCPErrorBars* TMultiCurvePlot::errorBars(int side, int row) const {
    const auto& v = observed_[static_cast<std::size_t>(side)];
    return row >= 0 && row < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(row)].bars : nullptr;
}

// Only marks tagged as weights are returned, not the row name labels.
QStringList TMultiCurvePlot::weightMarks(int side, int row) const {
    QStringList out;
    const auto& v = observed_[static_cast<std::size_t>(side)];
    if (row < 0 || row >= static_cast<int>(v.size())) return out;
    for (const QCPItemText* t : v[static_cast<std::size_t>(row)].marks)
        if (t->property("weightMark").toBool()) out << t->text();
    return out;
}

QPointF TMultiCurvePlot::observedPointPixel(int side, int row, int drawnPoint) const {
    const QCPGraph* g = observedGraph(side, row);
    // An invalid point gives a default QPointF rather than a pixel position.
    if (!g || drawnPoint < 0 || drawnPoint >= g->data()->size()) return {};
    const auto it = g->data()->constBegin() + drawnPoint;
    return {xAxis->coordToPixel(it->key), valueAxis(side)->coordToPixel(it->value)};
}

// --- Axes and series -------------------------------------------------------------

void TMultiCurvePlot::setKinds(int left, int right) {
    // An invalid kind turns its side off; the station is then rebuilt with the new kinds.
    kinds_ = {left >= 0 && left < DataKindCount ? left : -1, right >= 0 && right < DataKindCount ? right : -1};
    ShowStation(station_, true);
}

void TMultiCurvePlot::decideScales() {
    // A kind that goes through zero (a phase, an imaginary part) cannot be
    // drawn on a logarithmic axis; the whole profile decides, so that
    // neighbouring plots share the scale.
    const ProfileData& p = session_.profile();
    for (int side = 0; side < 2; ++side) {
        const int k = sideKind(side);
        // ScaleCode 1 asks for a linear axis; any other code starts as logarithmic.
        bool log = k < 0 || options_->ScaleCode[static_cast<std::size_t>(k)] != 1;
        for (std::size_t i = 0; log && k >= 0 && i < p.stations.size(); ++i) {
            const StationData& s = p.stations[i];
            for (const auto* rows : {&s.observed[static_cast<std::size_t>(k)], &s.calculated[static_cast<std::size_t>(k)]})
                for (const arofdouble& row : *rows)
                    for (double v : row)
                        if (!isMissing(v) && !(v > 0.0)) log = false;
        }
        log_[static_cast<std::size_t>(side)] = log;
    }
}

void TMultiCurvePlot::setupAxes() {
    const MultiCurveOptions& o = *options_;
    const QFont labelFont(o.fontName, o.labelFontSize);
    const QFont titleFont(o.fontName, o.legendFontSize);
    for (QCPAxis* a : {xAxis, xAxis2, yAxis, yAxis2}) {
        a->setTickLabelFont(labelFont);
        a->setLabelFont(titleFont);
        a->grid()->setVisible(false);
        a->grid()->setSubGridVisible(false);
    }
    // The period axis is always logarithmic.
    setAxisScale(xAxis, true);
    xAxis->setLabel(tr("√T, s½"));
    xAxis2->setVisible(false);
    const ProfileData& p = session_.profile();
    for (int side = 0; side < 2; ++side) {
        QCPAxis* a = valueAxis(side);
        const QColor c = side == 0 ? QColor(Qt::red) : QColor(Qt::blue);
        const QPen pen(c);
        a->setBasePen(pen);
        a->setTickPen(pen);
        a->setSubTickPen(pen);
        a->setTickLabelColor(c);
        a->setLabelColor(c);
        setAxisScale(a, log_[static_cast<std::size_t>(side)]);
        const int k = sideKind(side);
        a->setLabel(QString());
        a->setTickLabels(true);
        // A hidden side takes no margin: the plot gets the width.
        a->setVisible(k >= 0);
        axisTitles_[static_cast<std::size_t>(side)]->setText(k >= 0 ? kindAxisTitle(p, k) : QString());
    }
    // Legend text is two points smaller than the title font but at least 6: size 7 gives 6.
    legend->setFont(QFont(o.fontName, std::max(o.legendFontSize - 2, 6)));
    // A hidden side keeps no margin either.
    const QMargins m = axisRect()->minimumMargins();
    // Only the margin of a shown side is kept at 15 pixels; top and bottom stay as they were.
    axisRect()->setMinimumMargins(QMargins(sideKind(0) >= 0 ? 15 : 0, m.top(), sideKind(1) >= 0 ? 15 : 0, m.bottom()));
}

void TMultiCurvePlot::updateLegend() {
    const bool inLayout = legend->layout() == plotLayout();
    if (options_->ShowLegend && !inLayout) {
        // The legend goes into a new bottom row whose tiny stretch factor leaves nearly all the
        // height to the plot.
        plotLayout()->addElement(plotLayout()->rowCount(), 0, legend);
        plotLayout()->setRowStretchFactor(plotLayout()->rowCount() - 1, 0.001);
    } else if (!options_->ShowLegend && inLayout) {
        plotLayout()->take(legend);
        // Removing the legend leaves an empty row, which simplify drops.
        plotLayout()->simplify();
    }
    legend->setVisible(options_->ShowLegend);
}

QString TMultiCurvePlot::seriesKey(bool observed, int side, int row) const {
    // Example: layout 1, observed, side 0, row 2 gives "1MCP_os0_2", the same form readSettings
    // matches.
    return QStringLiteral("%1MCP_%2s%3_%4").arg(options_->layout).arg(observed ? 'o' : 't').arg(side).arg(row);
}

void TMultiCurvePlot::clearSide(int side) {
    for (RowSeries& rs : observed_[static_cast<std::size_t>(side)]) {
        // Marks and error bars are removed before the graphs the bars draw from.
        for (QCPItemText* t : rs.marks) removeItem(t);
        removePlottable(rs.bars);
        removePlottable(rs.observed);
        removePlottable(rs.calculated);
    }
    observed_[static_cast<std::size_t>(side)].clear();
}

void TMultiCurvePlot::buildSeries(int side) {
    clearSide(side);
    const StationData* s = stationData();
    const int k = sideKind(side);
    // The side stays empty when no station, no kind or no data of that kind is present.
    if (!s || k < 0 || !s->dataPresent[static_cast<std::size_t>(k)]) return;
    const ProfileData& p = session_.profile();
    const int rows = static_cast<int>(s->observed[static_cast<std::size_t>(k)].size());
    const auto restore = [&](QCPGraph* g, const QString& key) {
        const auto it = options_->seriesStyles.find(key);
        if (it != options_->seriesStyles.end()) applySeriesAppearanceText(*g, it->second);
    };
    QCPAxis* va = valueAxis(side);
    for (int r = 0; r < rows; ++r) {
        const QColor colour = rowColour(side, r);
        RowSeries rs;
        rs.calculated = new QCPGraph(xAxis, va);
        rs.calculated->setPen(QPen(colour, 1.5));
        rs.calculated->setName(curveTitle(p, k, false, r, rows));
        // A stored appearance, if any, overrides the default pen.
        restore(rs.calculated, seriesKey(false, side, r));

        rs.observed = new QCPGraph(xAxis, va);
        rs.observed->setLineStyle(options_->seriestype == 1 ? QCPGraph::lsLine : QCPGraph::lsNone);
        rs.observed->setPen(QPen(colour, 1, Qt::DotLine));
        // Alternate rows of a side alternate the point shape as well.
        rs.observed->setScatterStyle(QCPScatterStyle(r % 2 ? QCPScatterStyle::ssSquare : QCPScatterStyle::ssCircle,
                                                     QPen(colour), QBrush(colour), 6));
        rs.observed->setName(curveTitle(p, k, true, r, rows));
        restore(rs.observed, seriesKey(true, side, r));
        // The line style is set again after restore, so the seriestype option wins over any stored
        // style.
        rs.observed->setLineStyle(options_->seriestype == 1 ? QCPGraph::lsLine : QCPGraph::lsNone);

        rs.bars = new QCPErrorBars(xAxis, va);
        // The error bars take their positions from the observed graph.
        rs.bars->setDataPlottable(rs.observed);
        rs.bars->setPen(QPen(colour, 1));
        rs.bars->setWhiskerWidth(5);
        rs.bars->removeFromLegend();
        // The legend names the observed row first, then its calculated curve.
        rs.calculated->removeFromLegend();
        rs.calculated->addToLegend();
        observed_[static_cast<std::size_t>(side)].push_back(rs);
    }
}

double TMultiCurvePlot::rowFactor(int row) const {
    // Rows are spread apart by powers of ten: with percentdivision 50, row 2 is multiplied by 10^1
    // = 10; 0 leaves every row unscaled.
    return options_->percentdivision != 0.0 ? std::pow(10.0, row * options_->percentdivision / 100.0) : 1.0;
}

void TMultiCurvePlot::fillSide(int side) {
    fillObserved(side);
    fillCalculated(side);
}

void TMultiCurvePlot::fillObserved(int side) {
    const StationData* s = stationData();
    const int k = sideKind(side);
    if (!s || k < 0) return;
    const auto ku = static_cast<std::size_t>(k);
    const arofdouble& xs = session_.profile().periods;
    auto& list = observed_[static_cast<std::size_t>(side)];
    // Only rows that have both a series and observed data are filled.
    for (std::size_t r = 0; r < list.size() && r < s->observed[ku].size(); ++r) {
        RowSeries& rs = list[r];
        const arofdouble& obs = s->observed[ku][r];
        const arofdouble* w = r < s->weights[ku].size() ? &s->weights[ku][r] : nullptr;
        rs.factor = rowFactor(static_cast<int>(r));
        rs.dataIndex = drawnDataIndices(obs);
        // Indices beyond the period list are dropped, so every kept index has a period.
        std::erase_if(rs.dataIndex, [&](int j) { return static_cast<std::size_t>(j) >= xs.size(); });
        QVector<double> keys, values, bars;
        keys.reserve(static_cast<int>(rs.dataIndex.size()));
        values.reserve(keys.capacity());
        bars.reserve(keys.capacity());
        for (int j : rs.dataIndex) {
            const auto ju = static_cast<std::size_t>(j);
            const double y = obs[ju] * rs.factor;
            keys << xs[ju];
            values << y;
            // Error bars are symmetric and scale with the drawn value; a missing weight counts as
            // 1.0.
            bars << std::abs(y) * errorBarFraction(w && ju < w->size() ? (*w)[ju] : 1.0);
        }
        // Data passed as already sorted keeps the order of dataIndex, on which the error bars,
        // marks and point lookups rely.
        rs.observed->setData(keys, values, true);
        rs.bars->setData(bars, bars);
        placeMarks(side, rs, static_cast<int>(r), keys, values);
    }
}

// Uses the dataIndex left by fillObserved, so it must run after that for the same station.
void TMultiCurvePlot::fillCalculated(int side) {
    const StationData* s = stationData();
    const int k = sideKind(side);
    if (!s || k < 0) return;
    const auto ku = static_cast<std::size_t>(k);
    const arofdouble& xs = session_.profile().periods;
    auto& list = observed_[static_cast<std::size_t>(side)];
    for (std::size_t r = 0; r < list.size(); ++r) {
        const arofdouble* calc = r < s->calculated[ku].size() ? &s->calculated[ku][r] : nullptr;
        QVector<double> keys, values;
        // A calculated value is drawn where the observed one is.
        for (int j : list[r].dataIndex) {
            const auto ju = static_cast<std::size_t>(j);
            // Missing or absent calculated values are left out, so the curve can have fewer points
            // than the observed row.
            if (!calc || ju >= calc->size() || isMissing((*calc)[ju])) continue;
            keys << xs[ju];
            values << (*calc)[ju] * list[r].factor;
        }
        list[r].calculated->setData(keys, values, true);
    }
}

// Rebuilds a row's text marks: a weight mark above each point whose weight differs from 1 when
// weights are shown, and one row name label.
void TMultiCurvePlot::placeMarks(int side, RowSeries& rs, int row, const QVector<double>& keys,
                                 const QVector<double>& values) {
    for (QCPItemText* t : rs.marks) removeItem(t);
    rs.marks.clear();
    const StationData* s = stationData();
    const int k = sideKind(side);
    if (!s || k < 0) return;
    const arofdouble* w = static_cast<std::size_t>(row) < s->weights[static_cast<std::size_t>(k)].size()
                              ? &s->weights[static_cast<std::size_t>(k)][static_cast<std::size_t>(row)]
                              : nullptr;
    const QColor colour = rowColour(side, row);
    const QFont font(options_->fontName, std::max(options_->labelFontSize - 1, 6));
    // A row's name sits on the plot side of its point, so the plot edge never cuts it.
    const Qt::Alignment nameAlign = options_->labelstyle == 0   ? Qt::AlignLeft | Qt::AlignBottom
                                    : options_->labelstyle == 2 ? Qt::AlignRight | Qt::AlignBottom
                                                                : Qt::AlignHCenter | Qt::AlignBottom;
    const auto mark = [&](int at, const QString& text, bool weight) {
        auto* t = new QCPItemText(this);
        t->setClipToAxisRect(true);
        t->position->setAxes(xAxis, valueAxis(side));
        t->position->setType(QCPItemPosition::ptPlotCoords);
        t->position->setCoords(keys[at], values[at]);
        t->setPositionAlignment(weight ? Qt::AlignHCenter | Qt::AlignBottom : nameAlign);
        t->setPadding(weight ? QMargins(0, 0, 0, 6) : QMargins(5, 0, 5, 5));
        t->setFont(font);
        t->setColor(colour);
        t->setText(text);
        t->setSelectable(false);
        t->setProperty("weightMark", weight);
        rs.marks.push_back(t);
    };
    // Indexed by drawn point, so the name label can skip a point that already carries a weight
    // mark.
    std::vector<bool> weighted(keys.size(), false);
    if (options_->ShowWeights && w)
        for (int i = 0; i < keys.size(); ++i) {
            const auto element = static_cast<std::size_t>(rs.dataIndex[static_cast<std::size_t>(i)]);
            const double wi = element < w->size() ? (*w)[element] : 1.0;
            // A weight of exactly 1 gets no mark.
            if (wi == 1.0) continue;
            weighted[static_cast<std::size_t>(i)] = true;
            mark(i, QString::fromStdString(smallFractionText(wi)), true);
        }
    const int rows = static_cast<int>(observed_[static_cast<std::size_t>(side)].size());
    const int at = curveLabelPoint(options_->labelstyle, row, static_cast<int>(keys.size()));
    if (at >= 0 && !weighted[static_cast<std::size_t>(at)]) {
        // With several rows the name gets its row number: row 0 of two shows the symbol followed
        // by 1.
        const QString name = rows > 1 ? dataSymbol(session_.profile(), k) + QString::number(row + 1)
                                      : dataSymbol(session_.profile(), k);
        mark(at, name, false);
    }
}

void TMultiCurvePlot::updateTitle() {
    const StationData* s = stationData();
    // The title reads name, coordinate, a slash and the station index.
    title_->setText(s ? QStringLiteral("%1 %2/%3")
                            .arg(QString::fromStdString(s->name), numberText(s->x))
                            .arg(station_)
                      : QString());
    title_->setTextColor(active_ ? QColor(Qt::red) : QColor(Qt::blue));
}

void TMultiCurvePlot::ShowStation(int station, bool rebuild) {
    station_ = session_.hasStation(station) ? station : -1;
    // A stale plot is rebuilt once at the next call, even when no rebuild was asked for.
    rebuild = rebuild || stale_;
    stale_ = false;
    if (rebuild) {
        decideScales();
        setupAxes();
        updateLegend();
    }
    updateTitle();
    const StationData* s = stationData();
    for (int side = 0; side < 2; ++side) {
        const int k = sideKind(side);
        const std::size_t want =
            s && k >= 0 && s->dataPresent[static_cast<std::size_t>(k)] ? s->observed[static_cast<std::size_t>(k)].size() : 0;
        // Series are rebuilt only on a rebuild or when the row count changed; otherwise existing
        // graphs are refilled.
        if (rebuild || want != observed_[static_cast<std::size_t>(side)].size()) buildSeries(side);
        fillSide(side);
    }
    // Every show ends with a rescale, so a zoom is lost when the station changes.
    rescale();
}

void TMultiCurvePlot::rescale() {
    const arofdouble& periods = session_.profile().periods;
    QCPRange xr;
    bool xok = false;
    for (double t : periods)
        if (t > 0) extendRange(xr, xok, t, t);
    xAxis->setRange(xok ? padded(xr, true, 0.04, 0.05) : QCPRange(0.001, 1.0));
    for (int side = 0; side < 2; ++side) {
        QCPRange r;
        bool ok = false;
        const bool log = log_[static_cast<std::size_t>(side)];
        const QCP::SignDomain sign = log ? QCP::sdPositive : QCP::sdBoth;
        for (const RowSeries& rs : observed_[static_cast<std::size_t>(side)])
            for (const QCPAbstractPlottable* g : {static_cast<QCPAbstractPlottable*>(rs.bars),
                                                  static_cast<QCPAbstractPlottable*>(rs.calculated)}) {
                bool found = false;
                // Error bars are measured instead of the observed graph, so the range includes the
                // bar ends; on a log axis only positive values count.
                const QCPRange gr = g->getValueRange(found, sign);
                if (found) extendRange(r, ok, gr.lower, gr.upper);
            }
        // With no data the axis falls back to 0.01–10 on a log scale or -1–1 on a linear one.
        if (!ok) r = log ? QCPRange(0.01, 10) : QCPRange(-1, 1);
        valueAxis(side)->setRange(padded(r, log, 0.05, 0.05));
    }
    replot(rpQueuedReplot);
}

void TMultiCurvePlot::setActive(bool active) {
    // Nothing is redrawn when the state does not change.
    if (active == active_) return;
    active_ = active;
    title_->setTextColor(active_ ? QColor(Qt::red) : QColor(Qt::blue));
    replot(rpQueuedReplot);
}

void TMultiCurvePlot::RedrawKind(int kind) {
    bool any = false;
    for (int side = 0; side < 2; ++side)
        if (kind >= 0 && sideKind(side) == kind) {
            fillSide(side);
            any = true;
        }
    if (any) replot(rpQueuedReplot);
}

void TMultiCurvePlot::applyOptions() {
    ShowStation(station_, true);
}

// --- Session news ----------------------------------------------------------------

void TMultiCurvePlot::stationModelChanged(const StationRefresh& refresh) {
    // Notices for other stations, or with no station shown, are ignored.
    if (refresh.station != station_ || station_ < 0) return;
    if (refresh.rescale) {
        ShowStation(station_);
        return;
    }
    const StationData* s = stationData();
    for (int side = 0; side < 2; ++side) {
        const int k = sideKind(side);
        const std::size_t want =
            s && k >= 0 && s->dataPresent[static_cast<std::size_t>(k)] ? s->observed[static_cast<std::size_t>(k)].size() : 0;
        // A changed row count needs new series, so the full show path is taken.
        if (want != observed_[static_cast<std::size_t>(side)].size()) {
            ShowStation(station_);
            return;
        }
    }
    // Refilled without rescaling, so the current zoom stays.
    for (int side = 0; side < 2; ++side) fillSide(side);
    replot(rpQueuedReplot);
}

void TMultiCurvePlot::stationRecomputed(int station) {
    if (station != station_ || station_ < 0) return;
    // Only calculated curves change on a recompute; observed points and marks stay.
    for (int side = 0; side < 2; ++side) fillCalculated(side);
    replot(rpQueuedReplot);
}

void TMultiCurvePlot::profileReplaced() { ShowStation(session_.hasStation(station_) ? station_ : -1, true); }

// --- Mouse and keys --------------------------------------------------------------

bool TMultiCurvePlot::pointAt(QPointF pos, int& side, int& row, int& drawnPoint) const {
    // Starting above the radius means only points within PointPixels can win; on equal distance
    // the first found is kept.
    double best = PointPixels + 1.0;
    for (int sd = 0; sd < 2; ++sd)
        for (int r = 0; r < rowCount(sd); ++r) {
            const QCPGraph* g = observedGraph(sd, r);
            for (int j = 0; j < g->data()->size(); ++j) {
                const QPointF p = observedPointPixel(sd, r, j);
                const double d = std::hypot(p.x() - pos.x(), p.y() - pos.y());
                if (d < best) {
                    best = d;
                    side = sd;
                    row = r;
                    drawnPoint = j;
                }
            }
        }
    return best <= PointPixels;
}

void TMultiCurvePlot::mousePressEvent(QMouseEvent* e) {
    const QPointF pos = e->position();
    lastMouse_ = pos;
    const Qt::KeyboardModifiers mods = e->modifiers();
    int side = -1, row = -1, point = -1;
    // Shift or Alt skips point handling, so such clicks go on to zooming.
    if (stationData() && !(mods & (Qt::ShiftModifier | Qt::AltModifier)) && pointAt(pos, side, row, point)) {
        const int k = sideKind(side);
        const auto ku = static_cast<std::size_t>(k);
        const RowSeries& rs = observed_[static_cast<std::size_t>(side)][static_cast<std::size_t>(row)];
        // Ctrl with the left button starts a row shift when shifting is enabled for that kind.
        if ((mods & Qt::ControlModifier) && e->button() == Qt::LeftButton && options_->ShiftEditing[ku]) {
            shift_ = {};
            shift_.side = side;
            shift_.row = row;
            // The row's drawn values are copied, so each move is computed from them and moves do
            // not add up.
            shift_.startValue = rs.observed->data()->at(point)->value;
            for (auto it = rs.observed->data()->constBegin(); it != rs.observed->data()->constEnd(); ++it)
                shift_.values << it->value;
            shifting_ = true;
            e->accept();
            return;
        }
        // Grading follows the data kind of the clicked curve.
        if (!(mods & Qt::ControlModifier) && options_->WeightEditing[ku]) {
            clickedSide_ = side;
            clickedRow_ = row;
            // The data index is stored rather than the drawn one, as grading works on the
            // station's arrays.
            clickedPoint_ = point < static_cast<int>(rs.dataIndex.size()) ? rs.dataIndex[static_cast<std::size_t>(point)] : -1;
            weightMenu_->popup(mapToGlobal(pos.toPoint()));
            e->accept();
            return;
        }
    }
    // Outside the plot the press goes to the title, not to a zoom rectangle.
    if (zoomHeld_ || !axisRect()->rect().contains(pos.toPoint())) {
        // The zoom rectangle is switched off only for this press, then restored.
        const QCP::SelectionRectMode mode = selectionRectMode();
        setSelectionRectMode(QCP::srmNone);
        QCustomPlot::mousePressEvent(e);
        setSelectionRectMode(mode);
        return;
    }
    QCustomPlot::mousePressEvent(e);
}

void TMultiCurvePlot::mouseMoveEvent(QMouseEvent* e) {
    const QPointF pos = e->position();
    lastMouse_ = pos;
    if (shifting_) {
        // While shifting, the row follows the mouse only as long as Ctrl is held.
        if (e->modifiers() & Qt::ControlModifier) moveShift(pos);
        updateStatus(pos);
        e->accept();
        return;
    }
    if (cursorVisible_) placeCursorTool(pos);
    int side = -1, row = -1, point = -1;
    if (pointAt(pos, side, row, point)) {
        const auto it = observedGraph(side, row)->data()->at(point);
        const double factor = observed_[static_cast<std::size_t>(side)][static_cast<std::size_t>(row)].factor;
        // The tooltip divides by the row factor to show the unspread value.
        setToolTip(numberText(it->key) + QLatin1Char(' ') + numberText(it->value / factor));
        setCursor(Qt::PointingHandCursor);
    } else {
        setToolTip(QString());
        setCursor(Qt::ArrowCursor);
    }
    updateStatus(pos);
    QCustomPlot::mouseMoveEvent(e);
}

void TMultiCurvePlot::mouseReleaseEvent(QMouseEvent* e) {
    if (shifting_) {
        // Release ends a shift whichever button was held.
        finishShift();
        e->accept();
        return;
    }
    if (zoomHeld_) {
        // The flag set by a double click outside the plot is cleared here, so later presses may
        // zoom again.
        zoomHeld_ = false;
        const QCP::SelectionRectMode mode = selectionRectMode();
        setSelectionRectMode(QCP::srmNone);
        QCustomPlot::mouseReleaseEvent(e);
        setSelectionRectMode(mode);
        return;
    }
    QCustomPlot::mouseReleaseEvent(e);
}

void TMultiCurvePlot::mouseDoubleClickEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    if (!axisRect()->rect().contains(pos)) {
        // No zoom rectangle from this click until the button is up again.
        zoomHeld_ = true;
        QMenu* menu = optionsMenu();
        const QList<QAction*> actions = menu->actions();
        // The ticks are synced by position, matching the own menu's order of Setup, Rescale, Show
        // weights and Display legend.
        if (actions.size() > 2 && actions[2]->isCheckable()) actions[2]->setChecked(options_->ShowWeights);
        if (actions.size() > 3 && actions[3]->isCheckable()) actions[3]->setChecked(options_->ShowLegend);
        menu->popup(mapToGlobal(pos));
        e->accept();
        return;
    }
    // Inside the plot a double click undoes a zoom.
    rescale();
    e->accept();
}

void TMultiCurvePlot::wheelEvent(QWheelEvent* e) {
    // Without focus or a shown crosshair the wheel event is passed on to the parent.
    if (!hasFocus() && !cursorVisible_) {
        e->ignore();
        return;
    }
    const int dy = e->angleDelta().y();
    if (dy == 0) return;
    // Each notch changes the arms by 4 pixels: size 20 becomes 24, never beyond 4–100; the wheel
    // does not zoom here.
    cursorSize_ = std::clamp(cursorSize_ + (dy > 0 ? CursorStep : -CursorStep), CursorMin, CursorMax);
    if (cursorVisible_) placeCursorTool(lastMouse_);
    e->accept();
}

void TMultiCurvePlot::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Alt) {
        // The crosshair shows only while Alt is held down.
        setCursorToolVisible(true);
        e->accept();
        return;
    }
    if (const auto key = sessionKeyOf(*e); key && session_.HandleKey(*key)) return;
    QCustomPlot::keyPressEvent(e);
}

void TMultiCurvePlot::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Alt) {
        setCursorToolVisible(false);
        e->accept();
        return;
    }
    QCustomPlot::keyReleaseEvent(e);
}

void TMultiCurvePlot::focusOutEvent(QFocusEvent* e) {
    // Hidden on focus loss, because the Alt release would go to another widget.
    setCursorToolVisible(false);
    QCustomPlot::focusOutEvent(e);
}

void TMultiCurvePlot::setCursorToolVisible(bool on) {
    if (cursorVisible_ == on) return;
    cursorVisible_ = on;
    for (QCPItemLine* l : cursorLines_) l->setVisible(on);
    if (on) placeCursorTool(lastMouse_);
    layer(QStringLiteral("overlay"))->replot();
}

void TMultiCurvePlot::placeCursorTool(QPointF pos) {
    // Each arm reaches s pixels from the mouse, so a line spans 2·s.
    const double s = cursorSize_;
    cursorLines_[0]->start->setCoords(pos.x() - s, pos.y());
    cursorLines_[0]->end->setCoords(pos.x() + s, pos.y());
    cursorLines_[1]->start->setCoords(pos.x(), pos.y() - s);
    cursorLines_[1]->end->setCoords(pos.x(), pos.y() + s);
    layer(QStringLiteral("overlay"))->replot();
}

void TMultiCurvePlot::updateStatus(QPointF pos) {
    // The status holds the period under the mouse and the value of each shown side at that height.
    QStringList parts{numberText(xAxis->pixelToCoord(pos.x()))};
    for (int side = 0; side < 2; ++side)
        if (sideKind(side) >= 0) parts << numberText(valueAxis(side)->pixelToCoord(pos.y()));
    cursorText_ = parts.join(QLatin1Char(' '));
    emit cursorTextChanged(cursorText_);
}

void TMultiCurvePlot::moveShift(QPointF pos) {
    const int side = shift_.side;
    RowSeries& rs = observed_[static_cast<std::size_t>(side)][static_cast<std::size_t>(shift_.row)];
    const double v = valueAxis(side)->pixelToCoord(pos.y());
    const bool log = log_[static_cast<std::size_t>(side)];
    // On a log axis a move to a non-positive value is ignored.
    if (log && (v <= 0 || shift_.startValue <= 0)) return;
    // Example on a log axis: from 10 to 100 gives ln(100) − ln(10) ≈ 2.303; on a linear one the
    // plain difference.
    shift_.amount = log ? std::log(v) - std::log(shift_.startValue) : v - shift_.startValue;
    // Only the picture follows the mouse; the data change once, at release.
    auto it = rs.observed->data()->begin();
    for (int i = 0; i < shift_.values.size() && it != rs.observed->data()->end(); ++i, ++it)
        it->value = shiftedValue(shift_.values[i], shift_.amount, log);
    replot(rpQueuedReplot);
}

void TMultiCurvePlot::finishShift() {
    shifting_ = false;
    const int side = shift_.side;
    const int k = sideKind(side);
    const bool log = log_[static_cast<std::size_t>(side)];
    const double factor = observed_[static_cast<std::size_t>(side)][static_cast<std::size_t>(shift_.row)].factor;
    // On a linear axis the drawn difference holds the row separation.
    const double amount = log ? shift_.amount : shift_.amount / factor;
    const int row = shift_.row;
    // The shift state is cleared before the edit, so the plot no longer holds it while the session
    // changes.
    shift_ = {};
    // A zero shift or a failed edit redraws the station from its data, undoing the dragged
    // picture.
    if (amount == 0.0 || !ShiftObservedRow(session_, station_, k, row, amount, log)) ShowStation(station_);
}

// --- Menus -----------------------------------------------------------------------

void TMultiCurvePlot::buildWeightMenu() {
    weightMenu_ = new QMenu(this);
    const auto& items = weightItems();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        weightMenu_->addAction(items[static_cast<std::size_t>(i)].text, this, [this, i] { gradeClicked(i); });
        if (i % 3 == 2) weightMenu_->addSeparator();
    }
}

void TMultiCurvePlot::gradeClicked(int item) {
    if (!stationData() || clickedSide_ < 0 || clickedPoint_ < 0) return;
    const int k = sideKind(clickedSide_);
    const int row = clickedRow_, point = clickedPoint_;
    // The click is cleared before editing, so a later menu action cannot reuse it.
    clickedSide_ = clickedRow_ = clickedPoint_ = -1;
    EditStationData(session_, station_, [&](StationData& s) { return gradePoints(s, k, row, point, item); });
}

void TMultiCurvePlot::buildOwnMenu() {
    ownMenu_ = new QMenu(this);
    ownMenu_->addAction(tr("Setup"), this, [this] { openSetup(); });
    ownMenu_->addAction(tr("Rescale"), this, [this] { rescale(); });
    QAction* weights = ownMenu_->addAction(tr("Show weights"));
    weights->setCheckable(true);
    connect(weights, &QAction::triggered, this, [this](bool on) {
        options_->ShowWeights = on;
        // Each toggle reapplies the options to this plot and then tells others sharing them.
        applyOptions();
        emit optionsChanged();
    });
    QAction* legendAction = ownMenu_->addAction(tr("Display legend"));
    legendAction->setCheckable(true);
    connect(legendAction, &QAction::triggered, this, [this](bool on) {
        options_->ShowLegend = on;
        applyOptions();
        emit optionsChanged();
    });
}

// A menu set from outside takes the place of the plot's own.
QMenu* TMultiCurvePlot::optionsMenu() const { return optionsMenu_ ? optionsMenu_ : ownMenu_; }

void TMultiCurvePlot::openSetup() {
    // A setup callback, when assigned, replaces the built-in dialog.
    if (OnSetup) {
        OnSetup(*this);
        return;
    }
    // The dialog gets a callback that reapplies the options and signals their change.
    MultiCurveSetupDialog dialog(options_, [this] {
        applyOptions();
        emit optionsChanged();
    }, this);
    dialog.exec();
}

// --- Settings ------------------------------------------------------------------

void TMultiCurvePlot::readSettings() {
    QSettings ini(settingsFilePath(), QSettings::IniFormat);
    MultiCurveOptions& o = *options_;
    ini.beginGroup(multiCurveOptionsSection(o.layout));
    bool ok = false;
    int v = ini.value(QStringLiteral("labelstyle")).toInt(&ok);
    // Stored values outside the accepted range are ignored and the current option stays.
    if (ok && v >= 0 && v <= 3) o.labelstyle = v;
    const double p = ini.value(QStringLiteral("percentdivision")).toDouble(&ok);
    // percentdivision must be finite and within 0–1000.
    if (ok && std::isfinite(p) && p >= 0 && p <= 1000) o.percentdivision = p;
    if (ini.contains(QStringLiteral("ShowWeights"))) o.ShowWeights = ini.value(QStringLiteral("ShowWeights")).toBool();
    v = ini.value(QStringLiteral("seriestype")).toInt(&ok);
    if (ok && v >= 0 && v <= 1) o.seriestype = v;
    ini.endGroup();
    ini.beginGroup(multiCurveChartSection(o.layout));
    if (ini.contains(QStringLiteral("legend"))) o.ShowLegend = ini.value(QStringLiteral("legend")).toBool();
    ini.endGroup();
    for (const QString& group : ini.childGroups()) {
        const QString prefix = QStringLiteral("%1MCP_").arg(o.layout);
        // Only series groups of this layout are read: "1MCP_os0_2_serie" under layout 1 is stored
        // as "1MCP_os0_2".
        if (!group.startsWith(prefix) || !group.endsWith(QStringLiteral("_serie"))) continue;
        const QString text = ini.value(group + QStringLiteral("/ser_QCPGraph")).toString();
        if (!text.isEmpty()) o.seriesStyles[group.chopped(6)] = text;
    }
}

void TMultiCurvePlot::writeSettings() {
    // Nothing is written unless this plot saves and plot options are to be kept.
    if (!saves_ || !plotOptionsKept()) return;
    QSettings ini(settingsFilePath(), QSettings::IniFormat);
    const MultiCurveOptions& o = *options_;
    ini.beginGroup(multiCurveOptionsSection(o.layout));
    ini.setValue(QStringLiteral("labelstyle"), o.labelstyle);
    ini.setValue(QStringLiteral("percentdivision"), o.percentdivision);
    // The label style is also written under a layout-numbered key, which readSettings does not
    // read.
    ini.setValue(QStringLiteral("LabelStyle%1").arg(o.layout), o.labelstyle);
    ini.setValue(QStringLiteral("ShowWeights"), o.ShowWeights);
    ini.setValue(QStringLiteral("seriestype"), o.seriestype);
    ini.endGroup();
    ini.beginGroup(multiCurveChartSection(o.layout));
    ini.setValue(QStringLiteral("legend"), o.ShowLegend);
    ini.endGroup();
    for (int side = 0; side < 2; ++side)
        for (int r = 0; r < rowCount(side); ++r) {
            const RowSeries& rs = observed_[static_cast<std::size_t>(side)][static_cast<std::size_t>(r)];
            // The group name is the series key plus "_serie", the suffix readSettings strips.
            ini.setValue(seriesKey(true, side, r) + QStringLiteral("_serie/ser_QCPGraph"), seriesAppearanceText(*rs.observed));
            ini.setValue(seriesKey(false, side, r) + QStringLiteral("_serie/ser_QCPGraph"),
                         seriesAppearanceText(*rs.calculated));
        }
}

}  // namespace telvor::app
