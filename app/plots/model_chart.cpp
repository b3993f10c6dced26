/*
 * A QCustomPlot widget showing one station of the session. It draws observed and calculated data
 * curves with error bars against the left and right value axes, and the layer model of up to two
 * parameters as staircases the mouse can drag. ShowStation rebuilds everything in order: axes,
 * series, title, data, then scales. Session notifications refill only what changed, and during a
 * drag only the model layer is redrawn. Charts in a row are linked: axis ranges are merged over
 * all of them, and zooms and appearance are copied to the others. Only the chart at position 0
 * reads and writes the settings file.
 */
#include "app/plots/model_chart.hpp"

#include <QMenu>
#include <QSettings>

#include <algorithm>
#include <cmath>

#include "app/plots/chart_axes.hpp"
#include "app/plots/plot_keys.hpp"
#include "core/util/text.hpp"
#include "settings/settings_file.hpp"

namespace telvor::app {

namespace {

constexpr int StairWidth = 3;

// The comparison is relative at 1e-7, so a key recovered from a pixel by pixelToCoord still
// matches the stored break key. Two zeros compare equal.
bool sameKey(double a, double b) { return std::abs(a - b) <= 1e-7 * std::max(std::abs(a), std::abs(b)); }

// A curve whose line stops after some points, which are drawn without
// colour: where the data changed between two frequencies.
class CurveGraph : public QCPGraph {
public:
    using QCPGraph::QCPGraph;
    void setBreaks(std::vector<double> keys) { breaks_ = std::move(keys); }
    const std::vector<double>& breaks() const { return breaks_; }

protected:
    // Line and scatter points arrive in pixels, so each one is mapped back to a key before it is
    // compared with the break keys.
    bool isBreak(const QPointF& pixel) const {
        const double key = keyAxis()->pixelToCoord(pixel.x());
        return std::any_of(breaks_.begin(), breaks_.end(), [&](double b) { return sameKey(key, b); });
    }
    void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override {
        if (breaks_.empty()) return QCPGraph::drawLinePlot(painter, lines);
        QVector<QPointF> cut;
        cut.reserve(lines.size() * 2);
        for (const QPointF& pt : lines) {
            cut << pt;
            // A NaN point after a break makes QCPGraph's line drawing split the polyline there, so
            // the line ends at that point and resumes at the next one.
            if (isBreak(pt)) cut << QPointF(pt.x(), qQNaN());
        }
        QCPGraph::drawLinePlot(painter, cut);
    }
    void drawScatterPlot(QCPPainter* painter, const QVector<QPointF>& scatters, const QCPScatterStyle& style) const override {
        if (breaks_.empty()) return QCPGraph::drawScatterPlot(painter, scatters, style);
        QVector<QPointF> kept;
        for (const QPointF& pt : scatters)
            if (!isBreak(pt)) kept << pt;
        // Break points are left out of the scatter, so they show only as line ends, without a
        // symbol.
        QCPGraph::drawScatterPlot(painter, kept, style);
    }

private:
    std::vector<double> breaks_;
};

QString numberText(double v) { return QString::fromStdString(formatNumber(2, true, v)); }


}  // namespace

TModelChart::TModelChart(Session& session, std::shared_ptr<ChartOptions> options, int position, QWidget* parent)
    : QCustomPlot(parent), session_(session), options_(std::move(options)), position_(position) {
    // A null options pointer gets a default set of options of its own.
    if (!options_) options_ = std::make_shared<ChartOptions>();
    resize(783, 324);
    setMinimumSize(160, 120);
    setBackground(Qt::white);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setSelectionRectMode(QCP::srmZoom);
    // The zoom rectangle acts on all four axes at once.
    axisRect()->setRangeZoomAxes({xAxis, xAxis2, yAxis, yAxis2});
    setNoAntialiasingOnDrag(true);

    // The staircases and the layer marker have a buffered layer of their own:
    // a drag redraws only it.
    addLayer(QStringLiteral("model"), layer(QStringLiteral("grid")), QCustomPlot::limAbove);
    layer(QStringLiteral("model"))->setMode(QCPLayer::lmBuffered);

    // Inserting row 0 pushes the axis rect down to row 1; the title grid fills the new row.
    plotLayout()->insertRow(0);
    // The top row: the left axis title, the station, the right axis title,
    // all upright so Greek letters read as letters.
    auto* top = new QCPLayoutGrid;
    plotLayout()->addElement(0, 0, top);
    const QFont axisTitleFont(options_->fontName, options_->legendFontSize);
    for (int side = 0; side < 2; ++side) {
        auto* t = new QCPTextElement(this, QString(), axisTitleFont);
        t->setTextFlags(side == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
        t->setTextColor(side == 0 ? QColor(Qt::red) : QColor(Qt::blue));
        axisTitles_[static_cast<std::size_t>(side)] = t;
    }
    title_ = new QCPTextElement(this, QString(), QFont(options_->fontName, options_->legendFontSize, QFont::Bold));
    top->addElement(0, 0, axisTitles_[0]);
    top->addElement(0, 1, title_);
    top->addElement(0, 2, axisTitles_[1]);
    // Equal stretch keeps the station name centred between the two axis titles.
    top->setColumnStretchFactors({1.0, 1.0, 1.0});
    // Clicking the station name selects it in the session, if the station still exists.
    connect(title_, &QCPTextElement::clicked, this, [this] {
        if (session_.hasStation(station_)) session_.SelectStation(station_);
    });
    // The staircases end at the plot edges, wherever the axis goes.
    connect(xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this] { extendStaircases(); });

    // Settings are read before setupAxes so the options loaded from the file shape the axes. The
    // destructor writes them back for the same position.
    if (position_ == 0) readSettings();
    setupAxes();
    buildWeightMenu();
    buildContextMenu();
    session_.addObserver(this);
}

TModelChart::~TModelChart() {
    // The chart detaches from the session first, so no notification reaches a chart that is being
    // torn down.
    session_.removeObserver(this);
    if (position_ == 0) writeSettings();
}

const StationData* TModelChart::stationData() const {
    // Returns null whenever station_ is -1 or no longer names a station. The fill, scale and mouse
    // paths all start from this check.
    return session_.hasStation(station_) ? &session_.profile().stations[static_cast<std::size_t>(station_)] : nullptr;
}

QCPGraph* TModelChart::observedGraph(int side, int curve) const {
    const auto& v = observed_[static_cast<std::size_t>(side)];
    return curve >= 0 && curve < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(curve)].graph : nullptr;
}
QCPGraph* TModelChart::calculatedGraph(int side, int curve) const {
    const auto& v = calculated_[static_cast<std::size_t>(side)];
    return curve >= 0 && curve < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(curve)].graph : nullptr;
}
QCPErrorBars* TModelChart::errorBars(int side, int curve) const {
    const auto& v = observed_[static_cast<std::size_t>(side)];
    return curve >= 0 && curve < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(curve)].bars : nullptr;
}

QCPItemText* TModelChart::curveLabel(int side, int curve) const {
    const auto& v = observed_[static_cast<std::size_t>(side)];
    return curve >= 0 && curve < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(curve)].label : nullptr;
}

std::vector<double> TModelChart::curveBreaks(int side, int curve, bool observed) const {
    const QCPGraph* g = observed ? observedGraph(side, curve) : calculatedGraph(side, curve);
    // The cast holds because buildSeries creates every observed and calculated graph as a
    // CurveGraph.
    return g ? static_cast<const CurveGraph*>(g)->breaks() : std::vector<double>{};
}

void TModelChart::setupAxes() {
    const ChartOptions& o = *options_;
    // Tick labels never go below 8 points, whatever the options say.
    const QFont labelFont(o.fontName, std::max(o.labelFontSize, 8));
    const QFont titleFont(o.fontName, o.legendFontSize);
    for (QCPAxis* a : {xAxis, xAxis2, yAxis, yAxis2}) {
        a->setTickLabelFont(labelFont);
        a->setLabelFont(titleFont);
        a->grid()->setVisible(false);
        a->grid()->setSubGridVisible(false);
    }
    // Both horizontal axes are logarithmic: depth on the bottom one and √T on the top one.
    setAxisScale(xAxis, true);
    setAxisScale(xAxis2, true);
    xAxis->setLabel(tr("h, m"));
    // With curves on the bottom axis, the top axis is hidden and the curves share the depth axis.
    xAxis2->setVisible(!o.CurvesOnBottomAxis);
    xAxis2->setTickLabels(true);
    xAxis2->setLabel(o.CurvesOnBottomAxis ? QString() : tr("√T, s½"));
    const ProfileData& p = session_.profile();
    for (int side = 0; side < 2; ++side) {
        QCPAxis* a = sideAxis(side);
        const QColor c = side == 0 ? QColor(Qt::red) : QColor(Qt::blue);
        QPen pen(c);
        a->setBasePen(pen);
        a->setTickPen(pen);
        a->setSubTickPen(pen);
        a->setTickLabelColor(c);
        a->setLabelColor(c);
        setAxisScale(a, o.logAxis(side), o.linearAxisStep > 0 ? o.linearAxisStep : 0.5);
        const int param = o.AxisParameter[static_cast<std::size_t>(side)];
        const int kind = o.AxisDataKind[static_cast<std::size_t>(side)];
        QStringList parts;
        if (param >= 0) parts << parameterSymbol(param);
        if (kind >= 0) parts << dataSymbol(p, kind);
        QString title = parts.join(QStringLiteral(", "));
        // Resistivities carry their unit.
        if ((param == 0 || param < 0) && (kind == 0 || kind < 0) && (param == 0 || kind == 0))
            title += QStringLiteral(", Ω·m");
        // The title goes to the top row instead, so the label beside the axis stays empty.
        a->setLabel(QString());
        axisTitles_[static_cast<std::size_t>(side)]->setText(param >= 0 || kind >= 0 ? title : QString());
        a->setTickLabels(true);
        // A side with neither a parameter nor a data kind is hidden entirely.
        a->setVisible(param >= 0 || kind >= 0);
    }
    legend->setVisible(o.ShowLegend);
    legend->setFont(QFont(o.fontName, 9));
}

void TModelChart::clearSeries() {
    // The two clear calls remove every graph and item. The stored pointers are reset afterwards,
    // so none of them refers to a removed object.
    clearPlottables();
    clearItems();
    for (auto* list : {&observed_, &calculated_})
        for (auto& v : *list) v.clear();
    model_ = {nullptr, nullptr};
    preview_ = {nullptr, nullptr};
    marker_ = nullptr;
}

void TModelChart::buildSeries() {
    clearSeries();
    const StationData* s = stationData();
    if (!s) return;
    const ChartOptions& o = *options_;
    const ProfileData& p = session_.profile();
    QSettings* ini = nullptr;
    // The file is opened at every position, but restore reads from it only at position 0.
    QSettings file(settingsFilePath(), QSettings::IniFormat);
    if (position_ == 0) ini = &file;
    const auto restore = [&](QCPGraph* g, const QString& key) {
        if (!ini) return;
        const QString text = ini->value(seriesSection(o.layout, key) + QStringLiteral("/ser_QCPGraph")).toString();
        // A stored appearance overrides the defaults set just before it. Text that fails to parse
        // leaves those defaults.
        if (!text.isEmpty()) applySeriesAppearanceText(*g, text);
    };
    for (int side = 0; side < 2; ++side) {
        const auto sd = static_cast<std::size_t>(side);
        const int kind = o.AxisDataKind[sd];
        // Skips sides with no data kind, or whose kind this station lacks. The number of observed
        // curves fixes how many series a side gets.
        if (kind < 0 || !s->dataPresent[static_cast<std::size_t>(kind)]) continue;
        const int curves = static_cast<int>(s->observed[static_cast<std::size_t>(kind)].size());
        // Rows over the second abscissa are told apart by colour.
        const bool twoAxis = isTwoAxisKind(kind);
        for (int c = 0; c < curves; ++c) {
            // Single-axis kinds draw every curve in palette colour 0, which is red.
            const QColor colour = seriesColour(twoAxis ? c : 0);
            CurveSeries obs;
            obs.graph = new CurveGraph(curveAxis(), sideAxis(side));
            obs.graph->setPen(QPen(colour, 1));
            obs.graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(colour), QBrush(colour), 5));
            obs.graph->setName(curveTitle(p, kind, true, c, curves));
            // The key combines side and curve number: MC_os1_2 is the third observed curve on the
            // right side.
            restore(obs.graph, QStringLiteral("MC_os%1_%2").arg(side).arg(c));
            obs.bars = new QCPErrorBars(curveAxis(), sideAxis(side));
            // The bars take their keys and values from the observed graph; they carry only the
            // error lengths.
            obs.bars->setDataPlottable(obs.graph);
            obs.bars->setPen(QPen(colour, 1));
            obs.bars->setWhiskerWidth(5);
            obs.bars->removeFromLegend();
            observed_[sd].push_back(obs);

            CurveSeries calc;
            calc.graph = new CurveGraph(curveAxis(), sideAxis(side));
            calc.graph->setPen(QPen(colour, 1, Qt::DashLine));
            calc.graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(colour), QBrush(Qt::white), 5));
            calc.graph->setName(curveTitle(p, kind, false, c, curves));
            restore(calc.graph, QStringLiteral("MC_ts%1_%2").arg(side).arg(c));
            calculated_[sd].push_back(calc);
        }
    }
    for (int side = 0; side < 2; ++side) {
        const auto sd = static_cast<std::size_t>(side);
        const int param = o.AxisParameter[sd];
        // A parameter the station does not use has no model to draw or drag.
        if (param < 0 || !s->paramPresent[static_cast<std::size_t>(param)]) continue;
        // The model is drawn against the bottom (depth) axis, even when the curves use the top
        // axis.
        QCPGraph* g = addGraph(xAxis, sideAxis(side));
        // Below the curves, so the data stay visible where they cross the model.
        g->setLayer(QStringLiteral("model"));
        // Step-left holds each point's value up to the next key, so each horizontal step runs from
        // a layer's top to the next boundary.
        g->setLineStyle(QCPGraph::lsStepLeft);
        // Colour by side index, red for the left model and blue for the right, matching the axis
        // colours.
        g->setPen(QPen(seriesColour(side), StairWidth));
        g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, QPen(Qt::gray), QBrush(Qt::yellow), 5));
        g->setName(parameterSymbol(param));
        restore(g, QStringLiteral("MC_ms_%1").arg(side));
        model_[sd] = g;

        // A hidden black staircase that setSummaryPreview fills and shows; there is one per side
        // that has a model.
        QCPGraph* pv = addGraph(xAxis, sideAxis(side));
        pv->setLineStyle(QCPGraph::lsStepLeft);
        pv->setPen(QPen(Qt::black, 1.5));
        pv->removeFromLegend();
        pv->setVisible(false);
        preview_[sd] = pv;
    }
    // The marker is built whenever a station exists. placeMarker later moves it to the side that
    // shows the current row.
    marker_ = addGraph(xAxis, yAxis);
    marker_->setLayer(QStringLiteral("model"));
    marker_->setLineStyle(QCPGraph::lsNone);
    marker_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(Qt::black), QBrush(QColor(0, 255, 0)), 9));
    marker_->removeFromLegend();
    marker_->setVisible(false);
    restore(marker_, QStringLiteral("MC_curs_"));
}

const arofdouble* TModelChart::curveKeys(int side, std::size_t& kind) const {
    const StationData* s = stationData();
    const int k = options_->AxisDataKind[static_cast<std::size_t>(side)];
    if (!s || k < 0) return nullptr;
    kind = static_cast<std::size_t>(k);
    // Keys are the station's pseudo-depths on the bottom axis, or the profile's periods on the top
    // axis. `kind` is written only when a pointer is returned.
    return options_->CurvesOnBottomAxis ? &s->pseudoDepth : &session_.profile().periods;
}

std::vector<int> TModelChart::drawnPoints(const arofdouble& observed, const arofdouble& keys) {
    std::vector<int> out = drawnDataIndices(observed);
    // Elements past the end of the key list are dropped, so keys[j] exists for every j kept.
    std::erase_if(out, [&](int j) { return static_cast<std::size_t>(j) >= keys.size(); });
    return out;
}

void TModelChart::fillObserved(int side) {
    std::size_t k = 0;
    const arofdouble* xs = curveKeys(side, k);
    if (!xs) return;
    const StationData& s = *stationData();
    auto& list = observed_[static_cast<std::size_t>(side)];
    // Series and data may differ in count until the next rebuild, so the loop stops at the shorter
    // of the two.
    for (std::size_t c = 0; c < list.size() && c < s.observed[k].size(); ++c) {
        const arofdouble& obs = s.observed[k][c];
        const arofdouble* w = c < s.weights[k].size() ? &s.weights[k][c] : nullptr;
        CurveSeries& cs = list[c];
        cs.dataIndex = drawnPoints(obs, *xs);
        QVector<double> keys, values, minus, plus;
        for (int j : cs.dataIndex) {
            const auto ju = static_cast<std::size_t>(j);
            const double y = obs[ju];
            // A missing weight counts as 1, which gives no bar. Bars are symmetric and relative:
            // value 200 with weight 0.5 gets ±50.
            const double e = errorBarFraction(w && ju < w->size() ? (*w)[ju] : 1.0);
            keys << (*xs)[ju];
            values << y;
            minus << std::abs(y) * e;
            plus << std::abs(y) * e;
        }
        // The `true` flag tells QCustomPlot the keys are already sorted, so it does not sort them.
        cs.graph->setData(keys, values, true);
        cs.bars->setData(minus, plus);
        // Break keys are taken from the same key list as the points, so isBreak can match them
        // back from pixels.
        static_cast<CurveGraph*>(cs.graph)->setBreaks(lineBreaks(cs.dataIndex, *xs));
        placeLabel(side, cs, c, keys, values, w);
    }
}

bool TModelChart::isTwoAxisKind(int kind) const {
    // Kinds not marked as tables over both abscissas are taken as such
    // when the profile has a second abscissa, so its rows stay named.
    return kind >= 0 && (options_->AbscissaKind[static_cast<std::size_t>(kind)] == 2 || !session_.profile().altAxis.empty());
}

std::vector<double> TModelChart::lineBreaks(const std::vector<int>& dataIndex, const arofdouble& keys) const {
    std::vector<double> out;
    // A break is recorded at the key of the last point before a change. For drawn elements
    // {0,2,3}, with freqZeros differing between elements 2 and 3, the break is at element 2's key.
    for (std::size_t j = 0; j + 1 < dataIndex.size(); ++j)
        if (lineBreaksAfter(session_.profile(), dataIndex[j], dataIndex[j + 1]))
            out.push_back(keys[static_cast<std::size_t>(dataIndex[j])]);
    return out;
}

void TModelChart::placeLabel(int side, CurveSeries& cs, std::size_t curve, const QVector<double>& keys,
                             const QVector<double>& values, const arofdouble* weights) {
    // Any old label is removed first, so refilling never stacks labels.
    if (cs.label) removeItem(cs.label);
    cs.label = nullptr;
    std::size_t k = 0;
    curveKeys(side, k);
    // Only table kinds carry "fr" labels.
    if (!isTwoAxisKind(static_cast<int>(k))) return;
    const int at = curveLabelPoint(options_->LabelStyle, static_cast<int>(curve), static_cast<int>(keys.size()));
    if (at < 0) return;
    // A down-weighted point keeps no label while the weights are shown.
    const auto element = static_cast<std::size_t>(cs.dataIndex[static_cast<std::size_t>(at)]);
    // Weights are indexed by data element, so the drawn point is looked up through dataIndex
    // before its weight is checked.
    if (options_->ShowWeights && weights && element < weights->size() && (*weights)[element] != 1.0) return;
    auto* t = new QCPItemText(this);
    t->setClipToAxisRect(true);
    t->position->setAxes(curveAxis(), sideAxis(side));
    t->position->setType(QCPItemPosition::ptPlotCoords);
    // Anchored at the point's plot coordinates. The bottom-left alignment and the padding put the
    // text above the point and to its right.
    t->position->setCoords(keys[at], values[at]);
    t->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
    t->setPadding(QMargins(4, 0, 0, 2));
    t->setFont(QFont(options_->fontName, std::max(options_->labelFontSize, 8)));
    t->setColor(Qt::black);
    t->setText(curveLabelText(*stationData(), static_cast<int>(curve)));
    cs.label = t;
}

void TModelChart::fillCalculated(int side) {
    std::size_t k = 0;
    const arofdouble* xs = curveKeys(side, k);
    if (!xs) return;
    const StationData& s = *stationData();
    auto& list = calculated_[static_cast<std::size_t>(side)];
    for (std::size_t c = 0; c < list.size() && c < s.observed[k].size(); ++c) {
        const arofdouble* calc = c < s.calculated[k].size() ? &s.calculated[k][c] : nullptr;
        QVector<double> keys, values;
        std::vector<int> drawn;
        // A calculated point is drawn only where the observed one is.
        for (int j : drawnPoints(s.observed[k][c], *xs)) {
            const auto ju = static_cast<std::size_t>(j);
            // Skips points that are missing in the calculated row or lie beyond it. `drawn`
            // collects only plotted elements, so the breaks line up with them.
            if (!calc || ju >= calc->size() || isMissing((*calc)[ju])) continue;
            keys << (*xs)[ju];
            values << (*calc)[ju];
            drawn.push_back(j);
        }
        list[c].graph->setData(keys, values, true);
        static_cast<CurveGraph*>(list[c].graph)->setBreaks(lineBreaks(drawn, *xs));
    }
}

void TModelChart::fillModel(int side) {
    QCPGraph* g = model_[static_cast<std::size_t>(side)];
    const StationData* s = stationData();
    if (!g || !s) return;
    const QCPRange r = xAxis->range();
    QVector<double> keys, values;
    // The edges come from the current bottom range, so the first and last steps reach the plot
    // edges.
    for (const StairPoint& pt : modelStaircase(*s, options_->AxisParameter[static_cast<std::size_t>(side)], r.lower, r.upper)) {
        keys << pt.x;
        values << pt.y;
    }
    g->setData(keys, values, true);
}

void TModelChart::fillAllCurves() {
    for (int side = 0; side < 2; ++side) {
        fillObserved(side);
        fillCalculated(side);
        fillModel(side);
    }
}

void TModelChart::extendStaircases() {
    // The flag makes any call that arrives while the ends are being moved return at once.
    if (extending_) return;
    extending_ = true;
    const QCPRange r = xAxis->range();
    for (QCPGraph* g : model_) {
        if (!g || g->data()->size() < 2) continue;
        auto first = g->data()->begin();
        auto last = g->data()->end() - 1;
        // The ends follow the axis but never cross their neighbours, which keeps the keys sorted:
        // a range starting at 3, with the first boundary at 2, leaves the first key at 2.
        first->key = std::min(r.lower, (first + 1)->key);
        last->key = std::max(r.upper, (last - 1)->key);
    }
    extending_ = false;
}

void TModelChart::updateOneValue(const LayerChange& change) {
    const StationData* s = stationData();
    if (!s) return;
    for (int side = 0; side < 2; ++side) {
        QCPGraph* g = model_[static_cast<std::size_t>(side)];
        if (!g) continue;
        const int param = options_->AxisParameter[static_cast<std::size_t>(side)];
        const int n = s->layerCount();
        // A point count other than layers + 1 means the layer count changed, so the staircase is
        // rebuilt from the station instead.
        if (g->data()->size() != n + 1) {
            fillModel(side);
            continue;
        }
        auto pts = g->data()->begin();
        switch (change.mode) {
            case EditMode::WChangeParam:
                // Only the side showing the edited parameter moves. Editing the last layer also
                // moves the closing point, which repeats that value.
                if (param != change.row || change.layer >= n) break;
                pts[change.layer].value = s->params[static_cast<std::size_t>(param)][static_cast<std::size_t>(change.layer)];
                if (change.layer == n - 1) pts[n].value = pts[change.layer].value;
                break;
            case EditMode::WChangeThickness:
                // A thickness change shifts every boundary below the edited layer, so all of them
                // are reloaded from depth.
                for (int b = change.layer + 1; b < n; ++b) pts[b].key = s->depth[static_cast<std::size_t>(b)] - s->z;
                break;
            case EditMode::WChangeDepth:
                if (change.layer >= 1 && change.layer < n)
                    pts[change.layer].key = s->depth[static_cast<std::size_t>(change.layer)] - s->z;
                break;
            default: break;
        }
        // A boundary pushed past the plot edge must not unsort the points.
        if (pts[n].key < pts[n - 1].key) pts[n].key = pts[n - 1].key;
    }
    placeMarker();
}

void TModelChart::placeMarker() {
    if (!marker_) return;
    const int row = session_.currentRow();
    const StationData* s = stationData();
    int side = -1;
    // The marker goes to the side whose parameter equals the session's current row and that has a
    // model.
    for (int k = 0; k < 2; ++k)
        if (options_->AxisParameter[static_cast<std::size_t>(k)] == row && model_[static_cast<std::size_t>(k)]) side = k;
    // Only the active chart shows the marker.
    if (!active_ || !s || side < 0 || row < 0) {
        marker_->setVisible(false);
        return;
    }
    std::vector<StairPoint> stair;
    for (auto it = model_[static_cast<std::size_t>(side)]->data()->constBegin();
         it != model_[static_cast<std::size_t>(side)]->data()->constEnd(); ++it)
        stair.push_back({it->key, it->value});
    // Uses the points as drawn, edge-extended ends included, so the half-space marker lands inside
    // the visible range.
    const StairPoint m = layerMarker(stair, session_.currentLayer(), xAxis->scaleType() == QCPAxis::stLogarithmic);
    marker_->setValueAxis(sideAxis(side));
    marker_->setData(QVector<double>{m.x}, QVector<double>{m.y}, true);
    marker_->setVisible(true);
}

void TModelChart::updateTitle() {
    const StationData* s = stationData();
    title_->setText(s ? QString::fromStdString(s->name) : QString());
    // A red title marks the active chart, blue the others.
    title_->setTextColor(active_ ? QColor(Qt::red) : QColor(Qt::blue));
}

void TModelChart::ShowStation(int station) {
    // An unknown station becomes -1, which leaves the chart with axes only.
    station_ = session_.hasStation(station) ? station : -1;
    // The order matters. The axes come first so the series pick up the current options, and the
    // data are filled before rescaling so the ranges come from the new data.
    setupAxes();
    buildSeries();
    updateTitle();
    fillAllCurves();
    rescaleAll();
}

void TModelChart::setActive(bool active) {
    active_ = active;
    updateTitle();
    placeMarker();
    replot(rpQueuedReplot);
}

void TModelChart::setLinkedCharts(std::vector<TModelChart*> charts) {
    linked_.clear();
    // The chart itself and null pointers are left out, so loops over linked_ never reach this
    // chart.
    for (TModelChart* c : charts)
        if (c && c != this) linked_.push_back(c);
}

void TModelChart::reconfigure() { ShowStation(station_); }

QCPRange TModelChart::ownHorizontalRange(bool& ok) const {
    ok = false;
    QCPRange r;
    const StationData* s = stationData();
    if (s && s->layerCount() >= 2) {
        // Covers boundaries 1 through the last one below the surface: the model's own extent,
        // without the half-space.
        const double lo = s->depth[1] - s->z;
        const double hi = s->depth[static_cast<std::size_t>(s->layerCount() - 1)] - s->z;
        extendRange(r, ok, lo, hi);
    }
    // With curves on the depth axis, their positive keys count as well.
    if (options_->CurvesOnBottomAxis) {
        for (const auto& list : observed_)
            for (const CurveSeries& c : list) {
                bool found = false;
                const QCPRange cr = c.graph->getKeyRange(found, QCP::sdPositive);
                if (found) extendRange(r, ok, cr.lower, cr.upper);
            }
    }
    return r;
}

QCPRange TModelChart::ownVerticalRange(int side, bool& ok) const {
    ok = false;
    QCPRange r;
    const auto sd = static_cast<std::size_t>(side);
    // On a logarithmic side only positive values count.
    const QCP::SignDomain sign = options_->logAxis(side) ? QCP::sdPositive : QCP::sdBoth;
    const auto take = [&](const QCPGraph* g) {
        if (!g || g->data()->isEmpty()) return;
        bool found = false;
        QCPRange gr;
        if (g == model_[sd]) {
            // Only the layers, whatever the horizontal range.
            for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it)
                if (sign == QCP::sdBoth || it->value > 0) {
                    bool dummy = found;
                    extendRange(gr, found, it->value, it->value);
                    (void)dummy;
                }
        } else {
            gr = g->getValueRange(found, sign);
        }
        if (found) extendRange(r, ok, gr.lower, gr.upper);
    };
    // The side's model, observed curves and calculated curves all widen the same range.
    take(model_[sd]);
    for (const CurveSeries& c : observed_[sd]) take(c.graph);
    for (const CurveSeries& c : calculated_[sd]) take(c.graph);
    return r;
}

void TModelChart::ScaleAxis(int which) {
    if (which == 0) {
        bool ok = false;
        QCPRange r = ownHorizontalRange(ok);
        // Linked charts add their own extents, so the whole row shares one horizontal range.
        for (TModelChart* c : linked_) {
            bool cok = false;
            const QCPRange cr = c->ownHorizontalRange(cok);
            if (cok) extendRange(r, ok, cr.lower, cr.upper);
        }
        // With no data anywhere the range falls back to 0.1..10.
        if (!ok) r = QCPRange(0.1, 10.0);
        // Adds 12% of the span on each side, and at least 0.15 decades on a log axis.
        r = padded(r, xAxis->scaleType() == QCPAxis::stLogarithmic, 0.12, 0.15);
        for (TModelChart* c : linked_) c->xAxis->setRange(r);
        xAxis->setRange(r);
        if (!options_->CurvesOnBottomAxis) {
            bool cok = false;
            QCPRange cr;
            for (const auto& list : observed_)
                for (const CurveSeries& c : list) {
                    bool found = false;
                    const QCPRange gr = c.graph->getKeyRange(found, QCP::sdPositive);
                    if (found) extendRange(cr, cok, gr.lower, gr.upper);
                }
            // The top axis fits the observed curves alone, and it is set on this chart only.
            if (cok) xAxis2->setRange(padded(cr, true, 0.05, 0.15));
        }
        // The range goes to the session only from the active chart, or from the position the
        // session names as its active model chart.
        if (active_ || session_.activeModelChart() == position_)
            session_.setModelAxisRange({xAxis->range().lower, xAxis->range().upper});
        return;
    }
    const int side = which - 1;
    if (side < 0 || side > 1) return;
    bool ok = false;
    QCPRange r = ownVerticalRange(side, ok);
    for (TModelChart* c : linked_) {
        bool cok = false;
        const QCPRange cr = c->ownVerticalRange(side, cok);
        if (cok) extendRange(r, ok, cr.lower, cr.upper);
    }
    if (!ok) r = options_->logAxis(side) ? QCPRange(1, 1000) : QCPRange(0, 10);
    r = padded(r, options_->logAxis(side), 0.08, 0.15);
    if (!options_->logAxis(side) && r.lower < 0 && ok) r.lower = std::min(0.0, r.lower);
    sideAxis(side)->setRange(r);
    for (TModelChart* c : linked_) c->sideAxis(side)->setRange(r);
}

void TModelChart::rescaleAll() {
    // 0 is the horizontal axis; 1 and 2 are the left and right value axes.
    ScaleAxis(0);
    ScaleAxis(1);
    ScaleAxis(2);
    // Once the horizontal range is final, the staircases are stretched to its edges and the marker
    // is placed.
    extendStaircases();
    placeMarker();
    replot(rpQueuedReplot);
    // ScaleAxis gave the linked charts new ranges, so their staircases need stretching too.
    for (TModelChart* c : linked_) {
        c->extendStaircases();
        c->replot(rpQueuedReplot);
    }
}

void TModelChart::setSummaryPreview(const LayerSummary* summary) {
    const StationData* s = stationData();
    for (int side = 0; side < 2; ++side) {
        QCPGraph* g = preview_[static_cast<std::size_t>(side)];
        if (!g) continue;
        const int param = options_->AxisParameter[static_cast<std::size_t>(side)];
        // The preview is hidden when there is no successful summary, no station, or no parameter
        // on the side.
        if (!summary || !summary->success || !s || param < 0) {
            g->setVisible(false);
            continue;
        }
        const QCPRange r = xAxis->range();
        QVector<double> keys, values;
        const arofdouble& v = summary->params[static_cast<std::size_t>(param)];
        double top = 0.0;
        for (std::size_t k = 0; k < v.size(); ++k) {
            // The first step starts at the left edge, and each later one at the summed thickness
            // of the layers above it: thicknesses {5, 10} put the tops of layers 1 and 2 at 5 and
            // 15.
            keys << (k == 0 ? r.lower : top);
            values << v[k];
            if (k < summary->thick.size()) top += summary->thick[k];
        }
        if (!v.empty()) {
            // The closing point reaches the right edge, or stays at the last top when that lies
            // beyond it.
            keys << std::max(r.upper, keys.back());
            values << v.back();
        }
        g->setData(keys, values, true);
        g->setVisible(true);
    }
    replot(rpQueuedReplot);
}

// --- Session news ----------------------------------------------------------------

void TModelChart::layerChanged(const LayerChange& change) {
    // Changes to other stations, and changes the session did not accept, are ignored.
    if (change.station != station_ || !change.accepted) return;
    if (session_.dragInProgress()) {
        // Only the moved points and their layer are drawn again.
        updateOneValue(change);
        // Replots only the buffered model layer; the curves keep their cached buffer.
        layer(QStringLiteral("model"))->replot();
        return;
    }
    // Outside a drag the staircases are rebuilt and all axes refitted.
    for (int side = 0; side < 2; ++side) fillModel(side);
    rescaleAll();
}

void TModelChart::stationModelChanged(const StationRefresh& refresh) {
    if (refresh.station != station_) return;
    const StationData* s = stationData();
    // A new number of curves needs new series.
    bool rebuild = false;
    // Compares the number of observed curves each side's options call for with the series that
    // already exist.
    for (int side = 0; side < 2 && s; ++side) {
        const int kind = options_->AxisDataKind[static_cast<std::size_t>(side)];
        const std::size_t want = kind >= 0 && s->dataPresent[static_cast<std::size_t>(kind)]
                                     ? s->observed[static_cast<std::size_t>(kind)].size()
                                     : 0;
        if (want != observed_[static_cast<std::size_t>(side)].size()) rebuild = true;
    }
    if (rebuild) {
        // Rebuilds everything for the same station.
        ShowStation(station_);
        return;
    }
    fillAllCurves();
    // Without rescaling the axes keep their ranges, and only the staircase ends and the marker are
    // refreshed.
    if (refresh.rescale) {
        rescaleAll();
    } else {
        extendStaircases();
        placeMarker();
        replot(rpQueuedReplot);
    }
}

void TModelChart::stationRecomputed(int station) {
    if (station != station_) return;
    // After a recompute only the calculated curves change; the observed data and the model stay as
    // they are.
    for (int side = 0; side < 2; ++side) fillCalculated(side);
    replot(rpQueuedReplot);
}

void TModelChart::currentLayerChanged(int, int) {
    placeMarker();
    replot(rpQueuedReplot);
}

void TModelChart::profileReplaced() {
    // A station the new profile lacks leaves the chart empty.
    if (!session_.hasStation(station_)) station_ = -1;
    ShowStation(station_);
}

// --- Mouse ---------------------------------------------------------------------

StairHit TModelChart::hitAt(QPointF pos) const {
    // Converts each model staircase to pixels using the bottom axis and that side's value axis,
    // which is the form hitTest compares with the mouse.
    std::array<std::vector<StairPoint>, 2> px;
    for (int side = 0; side < 2; ++side) {
        const QCPGraph* g = model_[static_cast<std::size_t>(side)];
        if (!g) continue;
        for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it)
            px[static_cast<std::size_t>(side)].push_back(
                {xAxis->coordToPixel(it->key), sideAxis(side)->coordToPixel(it->value)});
    }
    return hitTest(px, pos.x(), pos.y());
}

QPointF TModelChart::modelPointPixel(int side, int point) const {
    const QCPGraph* g = model_[static_cast<std::size_t>(side)];
    // Returns a default QPointF when the graph or the point is missing.
    if (!g || point < 0 || point >= g->data()->size()) return {};
    const auto it = g->data()->constBegin() + point;
    return {xAxis->coordToPixel(it->key), sideAxis(side)->coordToPixel(it->value)};
}

QPointF TModelChart::observedPointPixel(int side, int curve, int drawnPoint) const {
    const QCPGraph* g = observedGraph(side, curve);
    if (!g || drawnPoint < 0 || drawnPoint >= g->data()->size()) return {};
    const auto it = g->data()->constBegin() + drawnPoint;
    return {curveAxis()->coordToPixel(it->key), sideAxis(side)->coordToPixel(it->value)};
}

bool TModelChart::observedPointAt(QPointF pos, int& side, int& curve, int& drawnPoint) const {
    // Starts just beyond the hit radius. The nearest drawn point is remembered, but only one
    // within HitPixels counts as a hit.
    double best = HitPixels + 1.0;
    for (int sd = 0; sd < 2; ++sd)
        for (int c = 0; c < static_cast<int>(observed_[static_cast<std::size_t>(sd)].size()); ++c) {
            const QCPGraph* g = observedGraph(sd, c);
            for (int j = 0; j < g->data()->size(); ++j) {
                const QPointF p = observedPointPixel(sd, c, j);
                const double d = std::hypot(p.x() - pos.x(), p.y() - pos.y());
                if (d < best) {
                    best = d;
                    side = sd;
                    curve = c;
                    drawnPoint = j;
                }
            }
        }
    return best <= HitPixels;
}

void TModelChart::mousePressEvent(QMouseEvent* e) {
    const StationData* s = stationData();
    // With Shift held, or no station, the press goes to QCustomPlot, for example to draw a zoom
    // rectangle.
    if (!s || (e->modifiers() & Qt::ShiftModifier)) {
        QCustomPlot::mousePressEvent(e);
        return;
    }
    const QPointF pos = e->position();
    const StairHit hit = hitAt(pos);
    if (hit.kind != HitKind::None) {
        latched_ = hit;
        // A horizontal step edits a layer value. A vertical step edits a depth with the left
        // button, and a thickness with any other button.
        edit_ = hit.kind == HitKind::Horizontal           ? EditMode::WChangeParam
                : e->button() == Qt::LeftButton ? EditMode::WChangeDepth
                                                          : EditMode::WChangeThickness;
        // Drawn plainly while dragged, like the pack's own drags.
        for (QCPGraph* g : model_)
            if (g) g->setAntialiased(false);
        // The first dragTo applies the value at the press position straight away.
        dragTo(pos, ChangeSource::Drag);
        e->accept();
        return;
    }
    int side = -1, curve = -1, point = -1;
    if (observedPointAt(pos, side, curve, point)) {
        const int kind = options_->AxisDataKind[static_cast<std::size_t>(side)];
        // Weight editing follows the data kind of the clicked curve.
        if (kind >= 0 && options_->WeightEditing[static_cast<std::size_t>(kind)]) {
            const auto& idx = observed_[static_cast<std::size_t>(side)][static_cast<std::size_t>(curve)].dataIndex;
            clickedSide_ = side;
            clickedCurve_ = curve;
            // The menu works on data elements, so the drawn point is mapped through dataIndex;
            // side, curve and element are stored before the menu opens.
            clickedPoint_ = point < static_cast<int>(idx.size()) ? idx[static_cast<std::size_t>(point)] : -1;
            weightMenu_->popup(mapToGlobal(pos.toPoint()));
            e->accept();
            return;
        }
    }
    if (e->button() == Qt::RightButton) {
        popupContextMenu(mapToGlobal(pos.toPoint()));
        e->accept();
        return;
    }
    // Outside the plot the press goes to the title, not to a zoom rectangle.
    if (!axisRect()->rect().contains(pos.toPoint())) {
        // The zoom rectangle is switched off for this one press, so a click in the title row
        // reaches the text element.
        setSelectionRectMode(QCP::srmNone);
        QCustomPlot::mousePressEvent(e);
        setSelectionRectMode(QCP::srmZoom);
        return;
    }
    QCustomPlot::mousePressEvent(e);
}

void TModelChart::mouseMoveEvent(QMouseEvent* e) {
    const QPointF pos = e->position();
    if (edit_ != EditMode::WNone) {
        // busy_ drops moves that arrive while a change is still being applied.
        if (!busy_) dragTo(pos, ChangeSource::Drag);
        e->accept();
        return;
    }
    // The cursor shows which step would be dragged: up-down for a value, left-right for a
    // boundary.
    const StairHit hit = stationData() ? hitAt(pos) : StairHit{};
    setCursor(hit.kind == HitKind::Horizontal ? Qt::SizeVerCursor
              : hit.kind == HitKind::Vertical ? Qt::SizeHorCursor
                                              : Qt::ArrowCursor);
    updateStatus(pos);
    QCustomPlot::mouseMoveEvent(e);
}

void TModelChart::mouseReleaseEvent(QMouseEvent* e) {
    if (edit_ != EditMode::WNone) {
        for (QCPGraph* g : model_)
            if (g) g->setAntialiased(true);
        // The release position is applied once more, marked as DragRelease.
        dragTo(e->position(), ChangeSource::DragRelease);
        edit_ = EditMode::WNone;
        latched_ = {};
        // A release the change path did not take still ends the drag.
        if (session_.dragInProgress()) session_.finishDrag();
        e->accept();
        return;
    }
    // The range is taken before the base release so a change made by a zoom rectangle can be
    // detected.
    const QCPRange before = xAxis->range();
    QCustomPlot::mouseReleaseEvent(e);
    if (xAxis->range() != before) {
        for (TModelChart* c : linked_) {
            // Linked charts take this chart's appearance and horizontal range; their value axes
            // keep their own ranges.
            copyAppearanceTo(*c);
            c->xAxis->setRange(xAxis->range());
            c->replot(rpQueuedReplot);
        }
        emit zoomed();
    }
}

void TModelChart::copyAppearanceTo(TModelChart& other) const {
    // Axes are copied through their appearance text, so only their colours move, while the series
    // copy their full appearance.
    const std::array<std::pair<QCPAxis*, QCPAxis*>, 4> axes{
        {{yAxis, other.yAxis}, {yAxis2, other.yAxis2}, {xAxis2, other.xAxis2}, {xAxis, other.xAxis}}};
    for (const auto& [from, to] : axes) applyAxisAppearanceText(*to, axisAppearanceText(*from));
    const auto copy = [](const QCPGraph* from, QCPGraph* to) {
        if (from && to) applySeriesAppearanceText(*to, seriesAppearanceText(*from));
    };
    for (std::size_t side = 0; side < 2; ++side) {
        // Curves pair by number; a chart with more curves keeps its extra ones.
        for (std::size_t c = 0; c < observed_[side].size() && c < other.observed_[side].size(); ++c)
            copy(observed_[side][c].graph, other.observed_[side][c].graph);
        for (std::size_t c = 0; c < calculated_[side].size() && c < other.calculated_[side].size(); ++c)
            copy(calculated_[side][c].graph, other.calculated_[side][c].graph);
        copy(model_[side], other.model_[side]);
    }
    copy(marker_, other.marker_);
}

void TModelChart::mouseDoubleClickEvent(QMouseEvent* e) {
    if (!axisRect()->rect().contains(e->position().toPoint())) {
        popupContextMenu(mapToGlobal(e->position().toPoint()));
        e->accept();
        return;
    }
    // Inside the plot a double click undoes a zoom.
    for (TModelChart* c : linked_) copyAppearanceTo(*c);
    // rescaleAll refits all axes over the whole row and stretches the linked charts' staircases
    // again.
    rescaleAll();
    emit zoomed();
    e->accept();
}

void TModelChart::keyPressEvent(QKeyEvent* e) {
    // Keys the session handles are consumed; all others go to QCustomPlot.
    if (const auto key = sessionKeyOf(*e); key && session_.HandleKey(*key)) return;
    QCustomPlot::keyPressEvent(e);
}

void TModelChart::dragTo(QPointF pos, ChangeSource source) {
    const StationData* s = stationData();
    if (!s || latched_.kind == HitKind::None) return;
    busy_ = true;
    updateStatus(pos);
    const int side = latched_.side;
    const int param = options_->AxisParameter[static_cast<std::size_t>(side)];
    // cursorX_ is measured below the surface; adding z gives the absolute depth in which depth and
    // thick are kept.
    const double depthAtCursor = cursorX_ + s->z;
    arofdouble values;
    int index = latched_.index;
    switch (edit_) {
        case EditMode::WChangeParam:
            values = s->params[static_cast<std::size_t>(param)];
            // A value edit replaces one layer's parameter with the cursor's coordinate on the
            // dragged side's axis.
            if (static_cast<std::size_t>(index) < values.size()) values[static_cast<std::size_t>(index)] = cursorY_[static_cast<std::size_t>(side)];
            break;
        case EditMode::WChangeThickness:
            // The layer above the boundary ends at the cursor; deeper ones follow.
            values = s->thick;
            // Boundary b edits layer b-1: dragging boundary 2 to depth 30, with depth[1] at 10,
            // makes thick[1] equal 20.
            index = latched_.index - 1;
            if (index >= 0 && static_cast<std::size_t>(index) < values.size())
                values[static_cast<std::size_t>(index)] = depthAtCursor - s->depth[static_cast<std::size_t>(index)];
            break;
        case EditMode::WChangeDepth:
            values = s->depth;
            // A depth edit moves only the dragged boundary.
            if (static_cast<std::size_t>(index) < values.size()) values[static_cast<std::size_t>(index)] = depthAtCursor;
            break;
        default: busy_ = false; return;
    }
    const int station = station_;
    // The callback sees the new values before the session applies them.
    if (OnChangeLayerParameter) OnChangeLayerParameter(station, param, edit_, index, values);
    session_.ApplyLayerChange(station, param, edit_, values, index, source);
    busy_ = false;
}

void TModelChart::updateStatus(QPointF pos) {
    // Every move refreshes the cursor coordinates that dragTo reads.
    cursorX_ = xAxis->pixelToCoord(pos.x());
    QStringList parts{numberText(cursorX_)};
    for (int side = 0; side < 2; ++side) {
        const auto sd = static_cast<std::size_t>(side);
        cursorY_[sd] = sideAxis(side)->pixelToCoord(pos.y());
        // Only sides that show something add a number to the status text.
        if (options_->AxisParameter[sd] >= 0 || options_->AxisDataKind[sd] >= 0) parts << numberText(cursorY_[sd]);
    }
    statusText_ = parts.join(QLatin1Char(' '));
    emit cursorTextChanged(statusText_);
}

}  // namespace telvor::app
