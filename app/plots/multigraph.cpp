/*
 * Colours a chart's curves from a MultigraphStyle and one shared appearance text, and keeps both
 * in a settings file. Every change (setStyle, setParamsText, setSeriesText, restoreDefaults,
 * setCurves, takeFromCurve, read) ends in apply. apply gives each curve the appearance text, then
 * replaces its line colour and pointer pen and brush with the colours the style picks for its
 * index, and finally calls onChanged. A new appearance text is first tried on a throwaway
 * QCustomPlot graph, so a text that does not read is never kept.
 */
#include "app/plots/multigraph.hpp"

#include <QSettings>

#include <qcustomplot.h>

#include "app/plots/chart_options.hpp"
#include "core/graphics/grad_palette.hpp"

namespace telvor::app {

// Only red, green and blue pass between the two forms; alpha is dropped both ways.
QColor qColour(int colour) { return QColor(redOf(colour), greenOf(colour), blueOf(colour)); }
int storedColour(const QColor& c) { return rgbColour(c.red(), c.green(), c.blue()); }

// The random table is drawn once here; restoreDefaults keeps it.
multigraph::multigraph(QString defaultSeries, std::uint32_t seed)
    : defaultSeries_(std::move(defaultSeries)), series_(defaultSeries_), random_(randomColourTable(seed)) {}

QString multigraph::standardSeriesText() {
    return seriesText(QColor(Qt::black), 1.0, Qt::SolidLine, QCPScatterStyle::ssCircle, 5.0);
}

QString multigraph::seriesText(const QColor& line, double width, Qt::PenStyle penStyle, int shape, double size) {
    // The form seriesAppearanceText writes.
    return QStringLiteral("line=%1 width=%2 style=%3 shape=%4 size=%5 frame=%6 fill=%7")
        .arg(line.name(QColor::HexArgb))
        .arg(width)
        .arg(static_cast<int>(penStyle))
        .arg(shape)
        .arg(size)
        .arg(QColor(Qt::black).name(QColor::HexArgb))
        .arg(QColor(Qt::white).name(QColor::HexArgb));
}

void multigraph::setStyle(const MultigraphStyle& style) {
    style_ = style;
    apply();
}

QString multigraph::paramsText() const { return QString::fromStdString(style_.toText()); }

// fromText works on a copy, so a refused text leaves style_ untouched and triggers no apply.
bool multigraph::setParamsText(const QString& text) {
    MultigraphStyle s = style_;
    if (!s.fromText(text.toStdString())) return false;
    setStyle(s);
    return true;
}

bool multigraph::setSeriesText(const QString& text) {
    // Checked on a curve of its own, so a bad text reaches no curve.
    QCustomPlot probe;
    QCPGraph* g = probe.addGraph();
    if (!applySeriesAppearanceText(*g, text)) return false;
    series_ = text;
    apply();
    return true;
}

void multigraph::restoreDefaults() {
    style_ = MultigraphStyle{};
    series_ = defaultSeries_;
    apply();
}

// Colour style 0 interpolates between the keys; any other style goes to curveColours with the
// fixed random table. For count 3, the first three entries of interpolated(3) are returned.
arofint multigraph::colours(int count) const {
    if (count <= 0) return {};
    if (style_.colourStyle == 0) {
        // Entry i of a table of count + 1 colours spread over the keys, as
        // the gradational palette spreads them (three or fewer curves: the
        // keys themselves).
        const arofint table = TGradPalette(style_.keys).interpolated(count);
        return arofint(table.begin(), table.begin() + count);
    }
    return curveColours(style_, count, random_);
}

void multigraph::setCurves(std::vector<QCPGraph*> curves) {
    curves_ = std::move(curves);
    apply();
}

// c has curveCount() entries, one per slot of curves_, so c[i] still matches curve i when null
// slots are skipped. The appearance text goes first because it sets the pen and scatter style
// whose colours are then replaced.
void multigraph::apply() {
    const arofint c = colours(curveCount());
    for (std::size_t i = 0; i < curves_.size(); ++i) {
        QCPGraph* g = curves_[i];
        if (!g) continue;
        applySeriesAppearanceText(*g, series_);
        const CurveAppearance a = curveAppearance(style_, c[i]);
        QPen pen = g->pen();
        pen.setColor(qColour(a.line));
        g->setPen(pen);
        QCPScatterStyle sc = g->scatterStyle();
        sc.setPen(QPen(qColour(a.pointerFrame)));
        sc.setBrush(QBrush(qColour(a.pointerFill)));
        g->setScatterStyle(sc);
    }
    if (onChanged) onChanged();
}

// The pointer fill comes from the scatter brush and the border from the scatter pen.
void multigraph::takeFromCurve(const QCPGraph& curve) {
    style_.lineColour = storedColour(curve.pen().color());
    style_.pointerColour = storedColour(curve.scatterStyle().brush().color());
    style_.borderColour = storedColour(curve.scatterStyle().pen().color());
    series_ = seriesAppearanceText(curve);
    apply();
}

// Layout 2 with suffix "2PC_os" gives "MGr22PC_os".
QString multigraph::sectionName(int layout, const QString& suffix) {
    return QStringLiteral("MGr%1%2").arg(layout).arg(suffix);
}

void multigraph::read(QSettings& ini, const QString& section) {
    ini.beginGroup(section);
    const QString params = ini.value(QStringLiteral("mgparams")).toString();
    const QString series = ini.value(QStringLiteral("seroptions")).toString();
    ini.endGroup();
    // An empty or absent value leaves that part as it was, and a series text is kept only if a
    // probe graph accepts it.
    MultigraphStyle s = style_;
    if (!params.isEmpty()) s.fromText(params.toStdString());
    style_ = s;
    if (!series.isEmpty()) {
        QCustomPlot probe;
        if (applySeriesAppearanceText(*probe.addGraph(), series)) series_ = series;
    }
    apply();
}

// Writes both keys unconditionally; TProfileChart::writeColours checks plotOptionsKept before
// calling.
void multigraph::write(QSettings& ini, const QString& section) const {
    ini.beginGroup(section);
    ini.setValue(QStringLiteral("mgparams"), paramsText());
    ini.setValue(QStringLiteral("seroptions"), series_);
    ini.endGroup();
}

}  // namespace telvor::app
