/*
 * Keeps the chart options consistent and moves them, and the charts' appearance, to and from an
 * INI-format QSettings file. Axis and series appearance travel as blank-separated key=value text.
 * The *AppearanceText functions write that text, and the apply* functions parse it back, checking
 * every field before they touch the object. Section names carry the layout number, so each window
 * layout has its own option, axis and series groups. readChartOptions keeps the current value of
 * any key that is absent or out of range.
 */
#include "app/plots/chart_options.hpp"

#include <QSettings>
#include <QStringList>

#include <qcustomplot.h>

namespace telvor::app {

// `side` must be 0 or 1, and `param` runs from -1 (nothing) to ParamKindCount-1. Giving a side the
// parameter the other side shows is refused and changes nothing, while -1 may stand on both sides.
// A real parameter also copies its scale kind from ParameterScaleKind: with the default table,
// parameter 1 makes the side linear and parameter 0 logarithmic.
bool ChartOptions::setAxisParameter(int side, int param) {
    if (side < 0 || side > 1 || param < -1 || param >= ParamKindCount) return false;
    if (param >= 0 && AxisParameter[static_cast<std::size_t>(1 - side)] == param) return false;
    AxisParameter[static_cast<std::size_t>(side)] = param;
    if (param >= 0) AxisScaleKind[static_cast<std::size_t>(side)] = ParameterScaleKind[static_cast<std::size_t>(param)];
    return true;
}

void takeProgramSettings(ChartOptions& o, const Settings& settings) {
    o.fontName = QString::fromStdString(settings.fontName);
    o.labelFontSize = settings.labelFontSize;
    o.legendFontSize = settings.legendFontSize;
    o.linearAxisStep = settings.linearAxisStep;
    o.layout = settings.programStyle;
}

QColor seriesColour(int index) {
    static const std::array<QColor, 15> palette{
        QColor(Qt::red),          QColor(Qt::blue),         QColor(Qt::black),        QColor(0, 128, 0),
        QColor(255, 0, 255),      QColor(128, 128, 128),    QColor(0, 255, 255),      QColor(192, 192, 192),
        QColor(0, 0, 128),        QColor(0, 255, 0),        QColor(128, 0, 0),        QColor(255, 255, 0),
        QColor(128, 128, 0),      QColor(128, 0, 128),      QColor(0, 128, 128)};
    const int n = static_cast<int>(palette.size());
    // Wraps any index, negatives included, onto the 15 colours: 16 gives colour 1, and -1 gives
    // colour 14.
    return palette[static_cast<std::size_t>(((index % n) + n) % n)];
}

namespace {

// "key=value" words joined by blanks; values hold no blanks.
QMap<QString, QString> words(const QString& text) {
    QMap<QString, QString> m;
    for (const QString& w : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype eq = w.indexOf(QLatin1Char('='));
        // Words with no '=', or starting with '=', are dropped. A repeated key keeps its last
        // value, because QMap::insert replaces the earlier one.
        if (eq > 0) m.insert(w.left(eq), w.mid(eq + 1));
    }
    return m;
}

// The #AARRGGBB form keeps alpha, so transparency survives the round trip through QColor's string
// constructor.
QString colourText(const QColor& c) { return c.name(QColor::HexArgb); }

}  // namespace

QString seriesAppearanceText(const QCPGraph& g) {
    const QCPScatterStyle& sc = g.scatterStyle();
    // Of the scatter frame and fill only the colours are written, not their widths or styles.
    // apply rebuilds the frame pen at its default width.
    return QStringLiteral("line=%1 width=%2 style=%3 shape=%4 size=%5 frame=%6 fill=%7")
        .arg(colourText(g.pen().color()))
        .arg(g.pen().widthF())
        .arg(static_cast<int>(g.pen().style()))
        .arg(static_cast<int>(sc.shape()))
        .arg(sc.size())
        .arg(colourText(sc.pen().color()))
        .arg(colourText(sc.brush().color()));
}

bool applySeriesAppearanceText(QCPGraph& g, const QString& text) {
    const QMap<QString, QString> m = words(text);
    const QColor line(m.value(QStringLiteral("line"))), frame(m.value(QStringLiteral("frame"))),
        fill(m.value(QStringLiteral("fill")));
    bool okW = false, okS = false, okShape = false, okSize = false;
    const double width = m.value(QStringLiteral("width")).toDouble(&okW);
    const int style = m.value(QStringLiteral("style")).toInt(&okS);
    const int shape = m.value(QStringLiteral("shape")).toInt(&okShape);
    const double size = m.value(QStringLiteral("size")).toDouble(&okSize);
    // All seven fields must parse. A missing key yields an empty string, which fails both as a
    // colour and as a number, so partial text leaves the graph unchanged.
    if (!line.isValid() || !frame.isValid() || !fill.isValid() || !okW || !okS || !okShape || !okSize) return false;
    // These range checks run before any change. Style 0..5 covers Qt::NoPen through
    // Qt::DashDotDotLine, and shapes stop at ssPeace, so pixmap and custom-path shapes are
    // excluded.
    if (width < 0 || width > 50 || style < 0 || style > 5 || shape < 0 || shape > QCPScatterStyle::ssPeace ||
        size < 0 || size > 100)
        return false;
    QPen pen(line, width, static_cast<Qt::PenStyle>(style));
    g.setPen(pen);
    g.setScatterStyle(QCPScatterStyle(static_cast<QCPScatterStyle::ScatterShape>(shape), QPen(frame), QBrush(fill), size));
    return true;
}

QString axisAppearanceText(const QCPAxis& a) {
    return QStringLiteral("line=%1 label=%2 visible=%3")
        .arg(colourText(a.basePen().color()))
        .arg(colourText(a.tickLabelColor()))
        .arg(a.visible() ? 1 : 0);
}

// Only the two colours are applied; the `visible` word that axisAppearanceText writes is not read
// here.
bool applyAxisAppearanceText(QCPAxis& a, const QString& text) {
    const QMap<QString, QString> m = words(text);
    const QColor line(m.value(QStringLiteral("line"))), label(m.value(QStringLiteral("label")));
    if (!line.isValid() || !label.isValid()) return false;
    // Starts from the current base pen so its width and style stay. The same pen then goes to the
    // ticks and sub-ticks.
    QPen p = a.basePen();
    p.setColor(line);
    a.setBasePen(p);
    a.setTickPen(p);
    a.setSubTickPen(p);
    a.setTickLabelColor(label);
    a.setLabelColor(label);
    return true;
}

// Layout 3 gives "MCoptions3" and "3_mc_axes". seriesSection(3, "MC_os0_1") gives
// "3MC_os0_1_serie".
QString optionsSection(int layout) { return QStringLiteral("MCoptions%1").arg(layout); }
QString axesSection(int layout) { return QStringLiteral("%1_mc_axes").arg(layout); }
QString seriesSection(int layout, const QString& seriesKey) {
    return QStringLiteral("%1%2_serie").arg(layout).arg(seriesKey);
}

void readChartOptions(QSettings& ini, ChartOptions& o) {
    ini.beginGroup(optionsSection(o.layout));
    // Keeps `v` unless the stored value parses as an integer inside [lo, hi]. An absent key fails
    // toInt and changes nothing.
    const auto readInt = [&](const QString& key, int& v, int lo, int hi) {
        bool ok = false;
        const int x = ini.value(key).toInt(&ok);
        if (ok && x >= lo && x <= hi) v = x;
    };
    // An absent key gives an invalid QVariant, so the current value stays.
    const auto readBool = [&](const QString& key, bool& v) {
        const QVariant x = ini.value(key);
        if (x.isValid()) v = x.toBool();
    };
    readInt(QStringLiteral("LabelStyle"), o.LabelStyle, -1000, 1000);
    readBool(QStringLiteral("ShowWeights"), o.ShowWeights);
    readBool(QStringLiteral("ShowLegend"), o.ShowLegend);
    readBool(QStringLiteral("CurvesOnBottomAxis"), o.CurvesOnBottomAxis);
    // The two axis parameters are read into a copy so the pair can be checked together before it
    // is stored. If both come back as the same real parameter, the previous pair stays.
    std::array<int, 2> param = o.AxisParameter;
    for (int side = 0; side < 2; ++side) {
        const auto s = static_cast<std::size_t>(side);
        readInt(QStringLiteral("AxisParameter%1").arg(side), param[s], -1, ParamKindCount - 1);
        readInt(QStringLiteral("AxisDataKind%1").arg(side), o.AxisDataKind[s], -1, DataKindCount - 1);
        // The scale kind is read on its own here, so a stored scale is kept even when it differs
        // from the one setAxisParameter would derive.
        readInt(QStringLiteral("AxisScaleKind%1").arg(side), o.AxisScaleKind[s], -1000, 1000);
    }
    // Both sides never show the same parameter.
    if (param[0] < 0 || param[0] != param[1]) o.AxisParameter = param;
    ini.endGroup();
}

void writeChartOptions(QSettings& ini, const ChartOptions& o) {
    ini.beginGroup(optionsSection(o.layout));
    ini.setValue(QStringLiteral("LabelStyle"), o.LabelStyle);
    ini.setValue(QStringLiteral("ShowWeights"), o.ShowWeights);
    ini.setValue(QStringLiteral("ShowLegend"), o.ShowLegend);
    ini.setValue(QStringLiteral("CurvesOnBottomAxis"), o.CurvesOnBottomAxis);
    for (int side = 0; side < 2; ++side) {
        const auto s = static_cast<std::size_t>(side);
        ini.setValue(QStringLiteral("AxisParameter%1").arg(side), o.AxisParameter[s]);
        ini.setValue(QStringLiteral("AxisDataKind%1").arg(side), o.AxisDataKind[s]);
        ini.setValue(QStringLiteral("AxisScaleKind%1").arg(side), o.AxisScaleKind[s]);
    }
    ini.endGroup();
}

}  // namespace telvor::app
