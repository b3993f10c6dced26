/*
 * Draws one data kind of a profile as an observed and a calculated curve per frequency, with
 * station positions along x, a row of station triangles above the plot and a tick-box legend to
 * the right. refill rebuilds every curve from the session, while updateStation patches single
 * points through per-frequency index tables that map a station to its point in each curve.
 * currentStationChanged redraws only the buffered markers layer. Two multigraph objects colour the
 * observed and calculated curves; options are stored per layout and kind, colours per layout only.
 */
#include "app/plots/profile_chart.hpp"

#include <QInputDialog>
#include <QMenu>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "app/dialogs/profile_plot_setup.hpp"
#include "app/plots/chart_axes.hpp"
#include "app/plots/chart_rules.hpp"
#include "app/plots/plot_keys.hpp"
#include "app/plots/plot_options_kept.hpp"
#include "core/graphics/pseudo_section.hpp"
#include "core/session/data_edits.hpp"
#include "core/util/text.hpp"
#include "settings/settings_file.hpp"

namespace telvor::app {

namespace {

// Scale codes of the data kinds: 1 linear, else logarithmic.
constexpr std::array<int, DataKindCount> KindScaleCode{0, 2, 2};
// A press counts as hitting a curve when selectTest reports at most this many pixels.
constexpr double CurveHitPixels = 5.0;
constexpr int MarkerSize = 4;       // half width of a station triangle
constexpr int MarkerLabelGap = 8;   // from the triangle to its name
constexpr int LegendBox = 9;        // tick box side

QString numberText(int extra, double v) { return QString::fromStdString(formatNumber(extra, true, v)); }

// A value is drawn only if it is neither the MissingValue sentinel nor NaN or infinite.
bool present(double v) { return v != MissingValue && std::isfinite(v); }

// The calculated curves tell themselves from the observed ones by a dashed
// line without pointers.
QString calculatedSeriesText() {
    return multigraph::seriesText(QColor(Qt::black), 1.5, Qt::DashLine, QCPScatterStyle::ssNone, 5.0);
}

}  // namespace

// --- Station markers -----------------------------------------------------------------

// The row of down-pointing triangles along the top of the plot, each with
// its station's name upright above it. Names that would overlap their
// neighbour are left out; the current station's always shows.
class ProfileMarkers : public QCPLayerable {
public:
    // Draws on the buffered "markers" layer, so it must be made after the constructor adds that
    // layer.
    explicit ProfileMarkers(TProfileChart* chart) : QCPLayerable(chart, QStringLiteral("markers")), chart_(chart) {}

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(true); }
    // Stations are walked in index order; a name is drawn only if it is at least one text height
    // plus one pixel from the last name drawn and from the current station's x. The current
    // station is skipped in the loop and drawn last, in red, so it lies over its neighbours;
    // markers more than a pixel outside the plot are not drawn.
    void draw(QCPPainter* painter) override {
        const ProfileData& p = chart_->session_.profile();
        const QRect r = chart_->axisRect()->rect();
        painter->setFont(chart_->smallFont_);
        const QFontMetrics fm(chart_->smallFont_);
        const int current = chart_->marked_;
        double lastName = -1e9;
        // -1e9 puts an absent current station far off, so it never blocks a name.
        const double currentX = chart_->session_.hasStation(current) ? chart_->markerPixel(current).x() : -1e9;
        const double step = fm.height() + 1;
        for (int i = 0; i < static_cast<int>(p.stations.size()); ++i) {
            if (i == current) continue;
            const double x = chart_->markerPixel(i).x();
            if (x < r.left() - 1 || x > r.right() + 1) continue;
            drawTriangle(painter, x, r.top(), Qt::black);
            if (x - lastName >= step && std::abs(x - currentX) >= step) {
                drawName(painter, x, r.top(), p.stations[static_cast<std::size_t>(i)].name, Qt::black);
                lastName = x;
            }
        }
        if (chart_->session_.hasStation(current)) {
            const double x = currentX;
            if (x >= r.left() - 1 && x <= r.right() + 1) {
                drawTriangle(painter, x, r.top(), Qt::red);
                drawName(painter, x, r.top(), p.stations[static_cast<std::size_t>(current)].name, Qt::red);
            }
        }
    }

private:
    static void drawTriangle(QCPPainter* painter, double x, double top, const QColor& c) {
        // A downward triangle 8 pixels wide and 8 high whose tip touches the top of the plot.
        const QPointF pts[3] = {{x - MarkerSize, top - 2.0 * MarkerSize}, {x + MarkerSize, top - 2.0 * MarkerSize}, {x, top}};
        // Black markers get a thin pen and a white fill; the red current marker gets a thicker pen
        // and a solid fill.
        painter->setPen(QPen(c, c == Qt::black ? 1.0 : 1.5));
        painter->setBrush(c == Qt::black ? QBrush(Qt::white) : QBrush(c));
        painter->drawPolygon(pts, 3);
    }
    void drawName(QCPPainter* painter, double x, double top, const std::string& name, const QColor& c) const {
        const QString text = QString::fromStdString(stationMarkLabel(name));
        const QFontMetrics fm(chart_->smallFont_);
        // After the -90 rotation the text runs upward and its glyphs reach left of the baseline,
        // so the shift right by half the ascent centres them on the triangle.
        painter->save();
        // Rotated to read upwards, its start 8 pixels above the triangle.
        painter->translate(x + fm.ascent() / 2.0 - 1.0, top - 2.0 * MarkerSize - MarkerLabelGap);
        painter->rotate(-90);
        painter->setPen(c);
        painter->drawText(QPointF(0, 0), text);
        painter->restore();
    }

    TProfileChart* chart_;
};

// Frequency labels on the observed curves: at the first, at every or at the
// last point by the mark style; labels that would overlap are left out.
class ProfileCurveMarks : public QCPLayerable {
public:
    // Drawn on the main layer with antialiasing off and clipped to the plot area.
    explicit ProfileCurveMarks(TProfileChart* chart) : QCPLayerable(chart, QStringLiteral("main")), chart_(chart) {}

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
    QRect clipRect() const override { return chart_->axisRect()->rect(); }
    // taken collects every label box drawn so far across all frequencies, so where labels collide
    // the earlier frequency wins. Hidden or empty curves get no label.
    void draw(QCPPainter* painter) override {
        painter->setFont(chart_->smallFont_);
        const QFontMetrics fm(chart_->smallFont_);
        std::vector<QRectF> taken;
        for (int f = 0; f < static_cast<int>(chart_->obs_.size()); ++f) {
            const QCPGraph* g = chart_->obs_[static_cast<std::size_t>(f)];
            if (!g->visible() || g->data()->isEmpty()) continue;
            const QString text = chart_->frequencyLabel(f);
            const QSizeF size(fm.horizontalAdvance(text) + 2, fm.height());
            // Light curve colours (the yellow of the palette) darkened to stay readable.
            QColor colour = g->pen().color();
            if (colour.lightness() > 150) colour = colour.darker(160);
            const auto place = [&](QCPGraphDataContainer::const_iterator it, bool lastPoint) {
                const QPointF px(chart_->xAxis->coordToPixel(it->key), chart_->yAxis->coordToPixel(it->value));
                // Beside the first or last point, level with it; above the point for the others.
                const QPointF corner = chart_->labelStyle_ == 0 ? QPointF(-size.width() - 4, -size.height() / 2)
                                       : lastPoint            ? QPointF(4, -size.height() / 2)
                                                              : QPointF(3, -size.height() - 1);
                // A label whose box meets one already drawn is skipped, not moved.
                const QRectF box(px + corner, size);
                for (const QRectF& t : taken)
                    if (t.intersects(box)) return;
                taken.push_back(box);
                painter->setPen(colour);
                painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
            };
            const auto data = g->data();
            // Style 0 labels the first point, 2 the last, and any other value every point; the
            // empty check above keeps constEnd() - 1 on a real point.
            if (chart_->labelStyle_ == 0) place(data->constBegin(), false);
            else if (chart_->labelStyle_ == 2) place(data->constEnd() - 1, true);
            else
                for (auto it = data->constBegin(); it != data->constEnd(); ++it) place(it, false);
        }
    }

private:
    TProfileChart* chart_;
};

// --- Legend ----------------------------------------------------------------------------

// A tick box, the observed curve's line and pointer, and the frequency.
class FrequencyLegendItem : public QCPAbstractLegendItem {
public:
    FrequencyLegendItem(QCPLegend* legend, TProfileChart* chart, int f)
        : QCPAbstractLegendItem(legend), chart_(chart), f_(f) {
        setFont(chart->smallFont_);
    }
    int frequency() const { return f_; }

protected:
    // From left to right: the tick box, a tick when the frequency is shown, an 18-pixel sample of
    // the observed pen with its pointer in the middle, then the title, grey when the frequency is
    // hidden.
    void draw(QCPPainter* painter) override {
        const QRect r = mRect;
        const int cy = r.center().y();
        const QRect box(r.left(), cy - LegendBox / 2, LegendBox, LegendBox);
        painter->setPen(QPen(Qt::black));
        painter->setBrush(Qt::white);
        painter->drawRect(box);
        if (chart_->frequencyShown(f_)) {
            painter->setAntialiasing(true);
            painter->setPen(QPen(Qt::black, 1.5));
            painter->drawLine(QPointF(box.left() + 2, cy), QPointF(box.left() + 4, box.bottom() - 2));
            painter->drawLine(QPointF(box.left() + 4, box.bottom() - 2), QPointF(box.right() - 1, box.top() + 2));
            painter->setAntialiasing(false);
        }
        const QCPGraph* g = chart_->observedGraph(f_);
        const int lineLeft = box.right() + 4;
        if (g) {
            painter->setAntialiasing(true);
            painter->setPen(g->pen());
            painter->drawLine(QPointF(lineLeft, cy), QPointF(lineLeft + 18, cy));
            g->scatterStyle().applyTo(painter, g->pen());
            g->scatterStyle().drawShape(painter, lineLeft + 9, cy);
            painter->setAntialiasing(false);
        }
        painter->setFont(mFont);
        painter->setPen(QPen(chart_->frequencyShown(f_) ? Qt::black : Qt::gray));
        painter->drawText(QRect(lineLeft + 22, r.top(), r.width(), r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          chart_->frequencyTitle(f_));
    }
    // The width follows draw: box, a 4-pixel gap, 22 pixels for the line sample and spacing, the
    // text and 2 spare pixels; the height is at least the box plus 2.
    QSize minimumOuterSizeHint() const override {
        const QFontMetrics fm(mFont);
        const QSize text = fm.size(0, chart_->frequencyTitle(f_));
        return QSize(LegendBox + 4 + 22 + text.width() + 2, std::max(text.height(), LegendBox + 2)) +
               QSize(mMargins.left() + mMargins.right(), mMargins.top() + mMargins.bottom());
    }

private:
    TProfileChart* chart_;
    int f_;
};

// --- Set-up ----------------------------------------------------------------------------

TProfileChart::TProfileChart(Session& session, int layout, QWidget* parent)
    : QCustomPlot(parent),
      session_(session),
      layout_(layout),
      obsColours_(multigraph::standardSeriesText(), 1),
      calcColours_(calculatedSeriesText(), 2) {
    // The observed and calculated colour objects are seeded 1 and 2, and the calculated curves
    // start with the dashed appearance without pointers.
    resize(900, 400);
    setMinimumSize(200, 150);
    setBackground(Qt::white);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setNoAntialiasingOnDrag(true);

    // The label font is at least 8 pt and the title at least 9 pt; markers, curve labels and
    // legend use a fixed 7 pt.
    const Settings settings = loadSettings();
    const QString font = QString::fromStdString(settings.fontName);
    labelFont_ = QFont(font, std::max(settings.labelFontSize, 8));
    smallFont_ = QFont(font, 7);

    // The markers have a buffered layer of their own: stepping through the
    // stations redraws only them.
    addLayer(QStringLiteral("markers"), layer(QStringLiteral("main")), QCustomPlot::limAbove);
    layer(QStringLiteral("markers"))->setMode(QCPLayer::lmBuffered);
    // ProfileMarkers draws on the markers layer made just above; ProfileCurveMarks draws on main.
    markers_ = new ProfileMarkers(this);
    curveMarks_ = new ProfileCurveMarks(this);

    // Title row above; the plot with the legend column to its right below.
    QCPAxisRect* rect = axisRect();
    // The default axis rect is taken out of the top grid, and simplify removes the empty cell
    // before the title and body rows are added.
    plotLayout()->take(rect);
    plotLayout()->simplify();
    title_ = new QCPTextElement(this, QString(), QFont(font, std::max(settings.legendFontSize, 9)));
    title_->setTextFlags(Qt::AlignLeft | Qt::AlignVCenter);
    plotLayout()->addElement(0, 0, title_);
    auto* body = new QCPLayoutGrid;
    plotLayout()->addElement(1, 0, body);
    // Tiny stretch factors keep the title row and the legend column at their minimum size while
    // the plot takes the rest.
    plotLayout()->setRowStretchFactors({0.001, 1.0});
    plotLayout()->setRowSpacing(0);
    body->addElement(0, 0, rect);
    legendColumn_ = new QCPLayoutGrid;
    body->addElement(0, 1, legendColumn_);
    body->setColumnStretchFactors({1.0, 0.001});
    body->setColumnSpacing(5);
    // placeMarkRow gives the spacer the marker row's height, so the legend's top lines up with the
    // plot's top; the empty element below takes the spare height.
    legendSpacer_ = new QCPLayoutElement(this);
    rect->insetLayout()->take(legend);
    legendColumn_->addElement(0, 0, legendSpacer_);
    legendColumn_->addElement(1, 0, legend);
    legendColumn_->addElement(2, 0, new QCPLayoutElement(this));
    legendColumn_->setRowStretchFactors({0.001, 0.001, 1.0});
    legendColumn_->setRowSpacing(0);
    legend->setVisible(true);
    legend->setFont(smallFont_);
    legend->setBorderPen(QPen(Qt::lightGray));
    legend->setRowSpacing(0);
    legend->setMargins(QMargins(4, 3, 4, 3));

    // The top margin stays manual, because placeMarkRow sets it for the marker row.
    axisRect()->setAutoMargins(QCP::msLeft | QCP::msBottom | QCP::msRight);
    axisRect()->setBackground(Qt::white);
    for (QCPAxis* a : {xAxis, yAxis}) {
        a->setTickLabelFont(labelFont_);
        a->setLabelFont(labelFont_);
        a->grid()->setVisible(false);
        a->grid()->setSubGridVisible(false);
    }
    xAxis2->setVisible(false);
    yAxis2->setVisible(false);
    xAxis->setLabel(tr("Position, m"));
    xAxis->setNumberFormat(QStringLiteral("g"));
    xAxis->setNumberPrecision(6);
    yAxis->setRange(0.01, 1000);

    connect(title_, &QCPTextElement::clicked, this, [] {});
    // Colour changes only queue a replot, so several changes in a row draw once.
    obsColours_.onChanged = [this] { replot(rpQueuedReplot); };
    calcColours_.onChanged = [this] { replot(rpQueuedReplot); };
    // The colours are read before any curve exists; refill hands the curves over through
    // setCurves.
    readColours();
    buildMenu();
    session_.addObserver(this);
    marked_ = session_.currentStation();
}

// The observer is removed first, so no session news reaches a chart being destroyed; options and
// colours are then written, each under its own checks.
TProfileChart::~TProfileChart() {
    session_.removeObserver(this);
    writeOptions();
    writeColours();
}

// Layout 1 with kind 2 gives "ProfGr1_2".
QString TProfileChart::optionsSection() const { return QStringLiteral("ProfGr%1_%2").arg(layout_).arg(kind_); }

bool TProfileChart::kindShown() const { return kind_ >= 0 && kind_ < DataKindCount; }

// An out-of-range kind becomes -1, which shows no curves. The same kind refills only while there
// are no curves. The old kind's options are written before kind_ changes, so they land in its own
// section, and then the new kind's are read.
void TProfileChart::setKind(int kind) {
    if (kind < -1 || kind >= DataKindCount) kind = -1;
    if (kind == kind_ && !obs_.empty()) return;
    if (kindShown()) writeOptions();
    kind_ = kind;
    if (kindShown()) readOptions();
    refill();
}

// rescale follows because the x range keeps room on the side where the labels go.
void TProfileChart::setLabelStyle(int style) {
    labelStyle_ = std::clamp(style, 0, 2);
    rescale();
    replot(rpQueuedReplot);
}

// Visibility comes first because rescale counts only visible curves.
void TProfileChart::setDrawCalculated(bool on) {
    drawCalc_ = on;
    applyVisibility();
    rescale();
    replot(rpQueuedReplot);
}

bool TProfileChart::frequencyShown(int f) const {
    return f >= 0 && f < frequencyCount() && shown_[static_cast<std::size_t>(f)];
}

void TProfileChart::setFrequencyShown(int f, bool on) {
    if (f < 0 || f >= frequencyCount()) return;
    shown_[static_cast<std::size_t>(f)] = on;
    applyVisibility();
    replot(rpQueuedReplot);
}

// The unticked frequencies in increasing order; deleteInvisible passes them to the session.
std::vector<int> TProfileChart::hiddenFrequencies() const {
    std::vector<int> out;
    for (int f = 0; f < frequencyCount(); ++f)
        if (!shown_[static_cast<std::size_t>(f)]) out.push_back(f);
    return out;
}

QCPGraph* TProfileChart::observedGraph(int f) const {
    return f >= 0 && f < static_cast<int>(obs_.size()) ? obs_[static_cast<std::size_t>(f)] : nullptr;
}
QCPGraph* TProfileChart::calculatedGraph(int f) const {
    return f >= 0 && f < static_cast<int>(calc_.size()) ? calc_[static_cast<std::size_t>(f)] : nullptr;
}

// Gives 1 / t² for the period t, e.g. t = 0.5 gives 4. A missing or non-positive period gives 0.
double TProfileChart::frequencyValue(int f) const {
    const arofdouble& periods = session_.profile().periods;
    if (f < 0 || static_cast<std::size_t>(f) >= periods.size() || periods[static_cast<std::size_t>(f)] <= 0) return 0.0;
    const double t = periods[static_cast<std::size_t>(f)];
    return 1.0 / (t * t);
}

QString TProfileChart::frequencyLabel(int f) const { return QString::number(frequencyValue(f), 'g', 6); }

QString TProfileChart::frequencyTitle(int f) const { return QStringLiteral("fr ") + frequencyLabel(f); }

// --- Curves ----------------------------------------------------------------------------

void TProfileChart::refill() {
    // Everything is rebuilt; with no kind shown, n is 0 and the chart is left without curves,
    // legend or title.
    clearPlottables();
    obs_.clear();
    calc_.clear();
    obsIndex_.clear();
    calcIndex_.clear();
    const ProfileData& p = session_.profile();
    const int n = kindShown() ? p.frequencyCount() : 0;
    // Ticks survive a refill with the same number of frequencies; a new count resets them all to
    // shown. profileReplaced clears shown_ first, so a new profile starts with every tick on.
    if (static_cast<int>(shown_.size()) != n) shown_.assign(static_cast<std::size_t>(n), true);
    held_ = -1;
    for (int f = 0; f < n; ++f) {
        // Observed and calculated graphs alternate, are named by the 1-based frequency and are
        // kept out of the legend's own entries, since FrequencyLegendItem draws them.
        QCPGraph* o = addGraph(xAxis, yAxis);
        o->setName(QString::number(f + 1));
        o->removeFromLegend();
        QCPGraph* c = addGraph(xAxis, yAxis);
        c->setName(QString::number(f + 1));
        c->removeFromLegend();
        obs_.push_back(o);
        calc_.push_back(c);
    }
    // The calculated curves under the observed ones.
    for (QCPGraph* o : obs_) o->setLayer(QStringLiteral("main"));
    // obsIndex_[f][station] is the index of the station's point in curve f, or -1 when it has
    // none; fillFrequency fills both tables.
    obsIndex_.assign(static_cast<std::size_t>(n), std::vector<int>(p.stations.size(), -1));
    calcIndex_ = obsIndex_;
    for (int f = 0; f < n; ++f) fillFrequency(f);
    // The curves take their colours after their data. setupValueAxis must follow the fill because
    // it inspects the values, and rescale must follow setupValueAxis because it reads the scale
    // type.
    obsColours_.setCurves(obs_);
    calcColours_.setCurves(calc_);
    title_->setText(kindShown() ? dataTitle(p, kind_) : QString());
    buildLegend();
    applyVisibility();
    setupValueAxis();
    placeMarkRow();
    marked_ = session_.currentStation();
    rescale();
    replot(rpQueuedReplot);
}

// kind_ must be a valid kind, since it indexes the station's arrays; refill and updateStation call
// this only when kindShown. On success, returns row row_ of the observed or calculated table and
// writes the f-th value to v; otherwise returns null and leaves v alone.
const arofdouble* TProfileChart::values(const StationData& s, int f, bool observed, double& v) const {
    const auto k = static_cast<std::size_t>(kind_);
    const auto& rows = observed ? s.observed[k] : s.calculated[k];
    if (!s.dataPresent[k] || row_ < 0 || static_cast<std::size_t>(row_) >= rows.size()) return nullptr;
    const arofdouble& r = rows[static_cast<std::size_t>(row_)];
    if (f < 0 || static_cast<std::size_t>(f) >= r.size() || !present(r[static_cast<std::size_t>(f)])) return nullptr;
    v = r[static_cast<std::size_t>(f)];
    return &r;
}

// Stations at x = 30, 10, 20 give the order 1, 2, 0; with every value present, oi becomes {2, 0,
// 1}.
void TProfileChart::fillFrequency(int f) {
    const ProfileData& p = session_.profile();
    // Stations in order of position; equal positions keep their order.
    std::vector<int> order(p.stations.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return p.stations[static_cast<std::size_t>(a)].x < p.stations[static_cast<std::size_t>(b)].x;
    });
    QVector<double> ok, ov, ck, cv;
    auto& oi = obsIndex_[static_cast<std::size_t>(f)];
    auto& ci = calcIndex_[static_cast<std::size_t>(f)];
    oi.assign(p.stations.size(), -1);
    ci.assign(p.stations.size(), -1);
    for (int i : order) {
        const StationData& s = p.stations[static_cast<std::size_t>(i)];
        double o = 0.0, c = 0.0;
        // A station with no observed value gets no calculated point either.
        if (!values(s, f, true, o)) continue;
        oi[static_cast<std::size_t>(i)] = static_cast<int>(ok.size());
        ok << s.x;
        ov << o;
        if (values(s, f, false, c)) {
            ci[static_cast<std::size_t>(i)] = static_cast<int>(ck.size());
            ck << s.x;
            cv << c;
        }
    }
    // The third argument says the keys are already sorted, so the curve keeps this order and the
    // index tables stay valid.
    obs_[static_cast<std::size_t>(f)]->setData(ok, ov, true);
    calc_[static_cast<std::size_t>(f)]->setData(ck, cv, true);
}

// Patches one station's points in place where it can and replots only if a value changed.
void TProfileChart::updateStation(int station) {
    if (!kindShown() || !session_.hasStation(station)) return;
    const StationData& s = session_.profile().stations[static_cast<std::size_t>(station)];
    const auto st = static_cast<std::size_t>(station);
    bool changed = false;
    for (int f = 0; f < static_cast<int>(obs_.size()); ++f) {
        const auto fu = static_cast<std::size_t>(f);
        // A station beyond the table means the profile grew since the last refill, so everything
        // is rebuilt.
        if (st >= obsIndex_[fu].size()) return refill();
        double o = 0.0, c = 0.0;
        const bool hasObs = values(s, f, true, o) != nullptr;
        const bool hasCalc = hasObs && values(s, f, false, c) != nullptr;
        const int oi = obsIndex_[fu][st], ci = calcIndex_[fu][st];
        // A point that comes or goes changes the places of the others.
        if (hasObs != (oi >= 0) || hasCalc != (ci >= 0)) {
            fillFrequency(f);
            changed = true;
            continue;
        }
        // With presence unchanged, the stored index still points at this station's point; only the
        // value changes, so the key order holds.
        if (hasObs) {
            auto it = obs_[fu]->data()->begin() + oi;
            if (it->value != o) it->value = o, changed = true;
        }
        if (hasCalc) {
            auto it = calc_[fu]->data()->begin() + ci;
            if (it->value != c) it->value = c, changed = true;
        }
    }
    if (changed) replot(rpQueuedReplot);
}

void TProfileChart::applyVisibility() {
    for (int f = 0; f < static_cast<int>(obs_.size()); ++f) {
        // A held frequency (left button down on a curve) overrides the ticks and is the only one
        // shown.
        const bool on = held_ >= 0 ? f == held_ : frequencyShown(f);
        obs_[static_cast<std::size_t>(f)]->setVisible(drawObs_ && on);
        calc_[static_cast<std::size_t>(f)]->setVisible(drawCalc_ && on);
    }
}

void TProfileChart::setupValueAxis() {
    bool log = kindShown() && KindScaleCode[static_cast<std::size_t>(kind_)] != 1;
    // Field components that change sign cannot be drawn on a logarithmic axis.
    if (log)
        for (const QCPGraph* g : obs_)
            for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it)
                if (it->value <= 0) log = false;
    if (log) {
        yAxis->setScaleType(QCPAxis::stLogarithmic);
        // A logarithmic ticker with eight subticks, "gb" format and precision 0 shows the decades
        // as powers of ten.
        auto t = QSharedPointer<QCPAxisTickerLog>::create();
        t->setSubTickCount(8);
        yAxis->setTicker(t);
        yAxis->setNumberFormat(QStringLiteral("gb"));
        yAxis->setNumberPrecision(0);
    } else {
        yAxis->setScaleType(QCPAxis::stLinear);
        yAxis->setTicker(QSharedPointer<QCPAxisTicker>::create());
        yAxis->setNumberFormat(QStringLiteral("g"));
        yAxis->setNumberPrecision(4);
    }
}

// X spans every station position plus 2 % on each side (1 unit when all stations share one
// position), widened on the labelled side by the widest frequency label plus 8 pixels.
void TProfileChart::rescale() {
    const ProfileData& p = session_.profile();
    if (!p.stations.empty()) {
        double lo = p.stations.front().x, hi = lo;
        for (const StationData& s : p.stations) {
            lo = std::min(lo, s.x);
            hi = std::max(hi, s.x);
        }
        const double pad = hi > lo ? (hi - lo) * 0.02 : 1.0;
        // Room beside the first or last points for the frequency labels.
        const QFontMetrics fm(smallFont_);
        int label = 0;
        for (int f = 0; f < frequencyCount(); ++f) label = std::max(label, fm.horizontalAdvance(frequencyLabel(f)));
        // Before the first layout the axis rect can be tiny; the widget width less 200, at least
        // 100, is used then.
        const double plotWidth = std::max(axisRect()->width() > 100 ? axisRect()->width() : width() - 200, 100);
        const double perPixel = (hi - lo + 2 * pad) / std::max(plotWidth - label - 8, 50.0);
        const double extra = (label + 8) * perPixel;
        // Stations over 0..1000 give pad 20; with 40-pixel labels and a 600-pixel plot, perPixel =
        // 1040 / 552 ≈ 1.88 and extra ≈ 90, so style 2 gives -20..1110.
        xAxis->setRange(lo - pad - (labelStyle_ == 0 ? extra : 0.0), hi + pad + (labelStyle_ == 2 ? extra : 0.0));
    }
    // Y spans the visible curves only; on a log axis only positive values count.
    const bool log = yAxis->scaleType() == QCPAxis::stLogarithmic;
    bool any = false;
    QCPRange r;
    for (std::size_t f = 0; f < obs_.size(); ++f)
        for (const QCPGraph* g : {obs_[f], calc_[f]}) {
            if (!g->visible()) continue;
            bool found = false;
            const QCPRange gr = g->getValueRange(found, log ? QCP::sdPositive : QCP::sdBoth);
            if (!found) continue;
            r = any ? QCPRange(std::min(r.lower, gr.lower), std::max(r.upper, gr.upper)) : gr;
            any = true;
        }
    if (!any) {
        yAxis->setRange(log ? QCPRange(0.01, 1000) : QCPRange(-1, 1));
        return;
    }
    if (log) {
        // Values 1..100 span 2 decades, pad = 10^0.1 ≈ 1.26 and the range is 0.79..126; the 0.2
        // floor keeps a flat curve from getting a zero-height range.
        const double span = std::max(std::log10(r.upper / r.lower), 0.2);
        const double pad = std::pow(10.0, span * 0.05);
        yAxis->setRange(r.lower / pad, r.upper * pad);
    } else {
        // A flat curve at 2 uses span 2 and gets 1.9..2.1.
        const double span = r.upper > r.lower ? r.upper - r.lower : std::max(std::abs(r.upper), 1.0);
        yAxis->setRange(r.lower - span * 0.05, r.upper + span * 0.05);
    }
}

// With MarkerSize 4, the 8-pixel gap and a 30-pixel longest name, the row is 8 + 8 + 30 + 4 = 50
// pixels, used as the plot's top margin and the legend spacer's height.
void TProfileChart::placeMarkRow() {
    // Room above the plot for the triangles and the longest name.
    const QFontMetrics fm(smallFont_);
    // "S1" sets a minimum width when the stations are absent or have only short names.
    int longest = fm.horizontalAdvance(QStringLiteral("S1"));
    for (const StationData& s : session_.profile().stations)
        longest = std::max(longest, fm.horizontalAdvance(QString::fromStdString(stationMarkLabel(s.name))));
    markRowHeight_ = 2 * MarkerSize + MarkerLabelGap + longest + 4;
    axisRect()->setMargins(QMargins(0, markRowHeight_, 0, 0));
    legendSpacer_->setMinimumSize(0, markRowHeight_);
    legendSpacer_->setMaximumSize(QWIDGETSIZE_MAX, markRowHeight_);
}

// One item per frequency, each in its own row; the legend hides when there are none.
void TProfileChart::buildLegend() {
    legend->clearItems();
    for (int f = 0; f < static_cast<int>(obs_.size()); ++f) legend->addElement(f, 0, new FrequencyLegendItem(legend, this, f));
    legend->setVisible(!obs_.empty());
}

QRect TProfileChart::legendItemRect(int f) const {
    for (int i = 0; i < legend->itemCount(); ++i)
        if (auto* item = dynamic_cast<FrequencyLegendItem*>(legend->item(i)); item && item->frequency() == f)
            return item->rect();
    return {};
}

// The triangle's centre: the station's x on the axis, MarkerSize above the plot top; an empty
// point for an unknown station.
QPointF TProfileChart::markerPixel(int station) const {
    if (!session_.hasStation(station)) return {};
    const double x = xAxis->coordToPixel(session_.profile().stations[static_cast<std::size_t>(station)].x);
    return {x, axisRect()->rect().top() - static_cast<double>(MarkerSize)};
}

// Reads the index tables; gives an empty point when the station has no point on that curve.
QPointF TProfileChart::pointPixel(int f, int station, bool observed) const {
    const QCPGraph* g = observed ? observedGraph(f) : calculatedGraph(f);
    if (!g || !session_.hasStation(station)) return {};
    const int idx = (observed ? obsIndex_ : calcIndex_)[static_cast<std::size_t>(f)][static_cast<std::size_t>(station)];
    if (idx < 0) return {};
    const auto it = g->data()->constBegin() + idx;
    return {xAxis->coordToPixel(it->key), yAxis->coordToPixel(it->value)};
}

QColor TProfileChart::markerColour(int station) const {
    return station == marked_ && session_.hasStation(station) ? QColor(Qt::red) : QColor(Qt::black);
}

// --- Session news ----------------------------------------------------------------------

void TProfileChart::stationModelChanged(const StationRefresh& refresh) { updateStation(refresh.station); }
void TProfileChart::stationRecomputed(int station) { updateStation(station); }

// Only the buffered markers layer is redrawn; the curves stay untouched.
void TProfileChart::currentStationChanged(int, int current) {
    marked_ = current;
    // Only the marker row is drawn again.
    layer(QStringLiteral("markers"))->replot();
}

void TProfileChart::profileReplaced() {
    shown_.clear();
    refill();
}

// --- Mouse -----------------------------------------------------------------------------

int TProfileChart::curveAt(QPointF pos) const {
    if (!axisRect()->rect().contains(pos.toPoint())) return -1;
    double best = CurveHitPixels;
    int found = -1;
    for (int f = 0; f < static_cast<int>(obs_.size()); ++f)
        for (const QCPGraph* g : {obs_[static_cast<std::size_t>(f)], calc_[static_cast<std::size_t>(f)]}) {
            if (!g->visible() || g->data()->isEmpty()) continue;
            const double d = g->selectTest(pos, false);
            if (d >= 0 && d <= best) {
                best = d;
                found = f;
            }
        }
    return found;
}

// Only the band from the top of the marker row to 2 pixels below the plot top counts; the station
// nearest in x within 6 pixels wins, and a tie goes to the later index.
int TProfileChart::markerAt(QPointF pos) const {
    const QRect r = axisRect()->rect();
    if (pos.y() < r.top() - markRowHeight_ || pos.y() > r.top() + 2) return -1;
    int found = -1;
    double best = MarkerSize + 2.0;
    for (int i = 0; i < session_.stationCount(); ++i) {
        const double d = std::abs(markerPixel(i).x() - pos.x());
        if (d <= best) {
            best = d;
            found = i;
        }
    }
    return found;
}

int TProfileChart::legendItemAt(QPointF pos) const {
    for (int i = 0; i < legend->itemCount(); ++i)
        if (auto* item = dynamic_cast<FrequencyLegendItem*>(legend->item(i)); item && item->rect().contains(pos.toPoint()))
            return item->frequency();
    return -1;
}

// The tests run in the order legend, marker, curve, so a click on a legend item never reaches a
// curve. A left click on a marker reports the station to OnChangeStation before selecting it in
// the session.
void TProfileChart::mousePressEvent(QMouseEvent* e) {
    const QPointF pos = e->position();
    if (const int f = legendItemAt(pos); f >= 0 && e->button() == Qt::LeftButton) {
        setFrequencyShown(f, !frequencyShown(f));
        e->accept();
        return;
    }
    if (const int station = markerAt(pos); station >= 0 && e->button() == Qt::LeftButton) {
        if (OnChangeStation) OnChangeStation(station);
        session_.SelectStation(station);
        e->accept();
        return;
    }
    const int f = curveAt(pos);
    // A right click on a curve asks for a weight only for kinds 1 and 2; anywhere else it opens
    // the menu.
    if (e->button() == Qt::RightButton) {
        if (f >= 0 && (kind_ == 1 || kind_ == 2)) askWeight(f);
        else popupMenu(mapToGlobal(pos.toPoint()));
        e->accept();
        return;
    }
    // Pressing on a curve shows only its frequency until the button is released.
    if (e->button() == Qt::LeftButton && f >= 0) {
        held_ = f;
        applyVisibility();
        replot(rpQueuedReplot);
        e->accept();
        return;
    }
    QCustomPlot::mousePressEvent(e);
}

void TProfileChart::mouseReleaseEvent(QMouseEvent* e) {
    // Releasing a held frequency brings back the ticked set.
    if (held_ >= 0) {
        held_ = -1;
        applyVisibility();
        replot(rpQueuedReplot);
        e->accept();
        return;
    }
    QCustomPlot::mouseReleaseEvent(e);
}

void TProfileChart::mouseMoveEvent(QMouseEvent* e) {
    updateCursor(e->position());
    QCustomPlot::mouseMoveEvent(e);
}

// A double click also drops any hold before the menu opens.
void TProfileChart::mouseDoubleClickEvent(QMouseEvent* e) {
    held_ = -1;
    applyVisibility();
    popupMenu(mapToGlobal(e->position().toPoint()));
    e->accept();
}

// Works only over a visible legend; elsewhere the event is ignored and goes on to the parent. A
// delta below 120 gives zero steps and changes nothing.
void TProfileChart::wheelEvent(QWheelEvent* e) {
    const int n = frequencyCount();
    if (n == 0 || !legend->visible() || !legend->outerRect().contains(e->position().toPoint())) {
        e->ignore();
        return;
    }
    const int steps = e->angleDelta().y() / 120;
    if (steps == 0) return;
    // Wheel down moves the ticks on to the following frequencies.
    const int shift = ((-steps % n) + n) % n;
    // One step down with 4 frequencies: steps = -1, shift = 1, and ticks {1,0,0,0} become
    // {0,1,0,0}; the double modulo keeps shift in 0..n-1 for any sign of steps.
    std::vector<bool> moved(shown_.size());
    for (int f = 0; f < n; ++f) moved[static_cast<std::size_t>((f + shift) % n)] = shown_[static_cast<std::size_t>(f)];
    shown_ = moved;
    applyVisibility();
    replot(rpQueuedReplot);
    e->accept();
}

void TProfileChart::keyPressEvent(QKeyEvent* e) {
    // The session sees the key first; keys it does not take go to QCustomPlot.
    if (const auto key = sessionKeyOf(*e); key && session_.HandleKey(*key)) return;
    QCustomPlot::keyPressEvent(e);
}

void TProfileChart::updateCursor(QPointF pos) {
    // The cursor position in axis units, x then y.
    cursorText_ = numberText(0, xAxis->pixelToCoord(pos.x())) + QLatin1Char(' ') + numberText(0, yAxis->pixelToCoord(pos.y()));
    emit cursorTextChanged(cursorText_);
}

void TProfileChart::askWeight(int f) {
    bool ok = false;
    // The title shows the frequency with one extra digit, and the suggested answer is 1.
    const QString text = QInputDialog::getText(this, tr("Set weight ") + numberText(1, frequencyValue(f)), tr("  0..1"),
                                               QLineEdit::Normal, QStringLiteral("1"), &ok);
    if (!ok) return;
    // Text that gives MissingValue is refused; the negated test below also refuses NaN, since
    // every comparison with NaN is false.
    const double w = parseNumber(text.toStdString());
    // Only a number up to 1 sets a weight; anything else changes nothing.
    if (w == MissingValue || !(w <= 1.0)) return;
    SetFrequencyWeight(session_, kind_, row_, f, w);
}

void TProfileChart::deleteInvisible() {
    const std::vector<int> hidden = hiddenFrequencies();
    // Nothing happens while every frequency is ticked.
    if (hidden.empty()) return;
    DeleteFrequencies(session_, hidden);
    rescale();
    replot(rpQueuedReplot);
}

// --- Menu ------------------------------------------------------------------------------

void TProfileChart::openSetup() {
    // An OnSetup handler takes the place of the built-in setup dialog.
    if (OnSetup) OnSetup(*this);
    else ProfilePlotSetup(*this, this);
}

void TProfileChart::buildMenu() {
    menu_ = new QMenu(this);
    menu_->addAction(tr("Setup"), this, [this] { openSetup(); });
    menu_->addAction(tr("Print preview"), this, [this] { printPreview(); });
    menu_->addSeparator();
    // The tick is not set here; aboutToShow syncs it with drawCalc_.
    QAction* calc = menu_->addAction(tr("Display calculated"));
    calc->setCheckable(true);
    connect(calc, &QAction::triggered, this, [this](bool on) { setDrawCalculated(on); });
    menu_->addAction(tr("Delete invisible"), this, [this] { deleteInvisible(); });
    menu_->addSeparator();
    menu_->addSeparator();
    std::array<QAction*, DataKindCount> kinds{};
    // One checkable action per data kind, each switching the chart to that kind.
    for (int k = 0; k < DataKindCount; ++k) {
        QAction* a = menu_->addAction(QString());
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, k] { setKind(k); });
        kinds[static_cast<std::size_t>(k)] = a;
    }
    // Texts, presence and ticks follow the profile whenever the menu opens.
    connect(menu_, &QMenu::aboutToShow, this, [this, calc, kinds] {
        calc->setChecked(drawCalc_);
        const ProfileData& p = session_.profile();
        for (int k = 0; k < DataKindCount; ++k) {
            QAction* a = kinds[static_cast<std::size_t>(k)];
            // A kind the profile lacks is hidden, and the shown kind is ticked.
            a->setText(QString::fromStdString(p.labels().longNames[static_cast<std::size_t>(k)]) + tr(" display"));
            a->setVisible(p.dataPresent[static_cast<std::size_t>(k)]);
            a->setChecked(k == kind_);
        }
    });
}

void TProfileChart::popupMenu(QPoint globalPos) { menu_->popup(globalPos); }

void TProfileChart::printPreview() { printPreviewOf(*this); }

// --- Settings --------------------------------------------------------------------------

void TProfileChart::readOptions() {
    QSettings ini(settingsFilePath(), QSettings::IniFormat);
    // Every kind has options of its own; what the file lacks is the default.
    labelStyle_ = 2;
    drawObs_ = true;
    drawCalc_ = false;
    ini.beginGroup(optionsSection());
    bool ok = false;
    // LabelStyle is taken only as an integer 0..2; anything else keeps style 2.
    const int style = ini.value(QStringLiteral("LabelStyle"), labelStyle_).toInt(&ok);
    if (ok && style >= 0 && style <= 2) labelStyle_ = style;
    drawObs_ = ini.value(QStringLiteral("drawobs"), drawObs_).toBool();
    drawCalc_ = ini.value(QStringLiteral("drawth"), drawCalc_).toBool();
    ini.endGroup();
}

void TProfileChart::writeOptions() const {
    // Nothing is written while saving is off for this chart, while options are not kept (headless
    // runs) or with no kind shown.
    if (!savesOptions_ || !plotOptionsKept() || !kindShown()) return;
    QSettings ini(settingsFilePath(), QSettings::IniFormat);
    ini.beginGroup(optionsSection());
    ini.setValue(QStringLiteral("LabelStyle"), labelStyle_);
    ini.setValue(QStringLiteral("drawobs"), drawObs_);
    ini.setValue(QStringLiteral("drawth"), drawCalc_);
    ini.endGroup();
}

void TProfileChart::readColours() {
    QSettings ini(settingsFilePath(), QSettings::IniFormat);
    // The sections depend only on the layout, so all kinds share one set of colours; layout 3
    // gives "MGr33PC_os" and "MGr33PC_ts".
    obsColours_.read(ini, multigraph::sectionName(layout_, QStringLiteral("%1PC_os").arg(layout_)));
    calcColours_.read(ini, multigraph::sectionName(layout_, QStringLiteral("%1PC_ts").arg(layout_)));
}

void TProfileChart::writeColours() const {
    // Unlike the options, the colours are written even with no kind shown.
    if (!savesOptions_ || !plotOptionsKept()) return;
    QSettings ini(settingsFilePath(), QSettings::IniFormat);
    obsColours_.write(ini, multigraph::sectionName(layout_, QStringLiteral("%1PC_os").arg(layout_)));
    calcColours_.write(ini, multigraph::sectionName(layout_, QStringLiteral("%1PC_ts").arg(layout_)));
}

}  // namespace telvor::app
