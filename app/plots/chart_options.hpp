#pragma once
// The options every curve-and-model chart reads: what each vertical axis
// shows, how it is scaled, where the curves go, labels and weights. The
// chart at position 0 keeps them in the settings file with its axes and
// series appearance.

#include <QColor>
#include <QPen>
#include <QString>

#include <array>

#include "core/data/profile.hpp"
#include "settings/settings_record.hpp"

class QSettings;
class QCPGraph;
class QCPAxis;

namespace telvor::app {

struct ChartOptions {
    std::array<int, 2> AxisParameter{0, 1};     // layer parameter per side, -1 none
    std::array<int, 2> AxisDataKind{0, -1};     // data kind per side, -1 none
    std::array<int, 2> AxisScaleKind{0, 1};     // 1 linear, else logarithmic
    std::array<int, 2> ParameterScaleKind{0, 1};
    bool CurvesOnBottomAxis = false;
    int LabelStyle = 2;
    bool ShowWeights = true;
    bool ShowLegend = false;
    // Per data kind; 2: a table over both abscissas, one curve per row.
    std::array<int, DataKindCount> AbscissaKind{0, 0, 0};
    // Which data kinds open the point-weight menu.
    std::array<bool, DataKindCount> WeightEditing{false, true, true};
    QString fontName = QStringLiteral("Arial");
    int labelFontSize = 7;
    int legendFontSize = 10;
    double linearAxisStep = 0.5;
    int layout = 0;  // the window layout whose sections hold the options

    bool logAxis(int side) const { return AxisScaleKind[static_cast<std::size_t>(side)] != 1; }
    // Puts `param` on `side`; refused (false) when the other side shows it.
    bool setAxisParameter(int side, int param);
};

// Fonts, the linear axis step and the layout number from the program's settings.
void takeProgramSettings(ChartOptions& o, const Settings& settings);

// The 15 colours of the series palette.
QColor seriesColour(int index);

// A series' appearance as text that reads back to the same appearance:
// line colour, width and style, scatter shape, size, frame and fill.
QString seriesAppearanceText(const QCPGraph& g);
bool applySeriesAppearanceText(QCPGraph& g, const QString& text);
QString axisAppearanceText(const QCPAxis& a);
bool applyAxisAppearanceText(QCPAxis& a, const QString& text);

// Section and key names in the settings file.
QString optionsSection(int layout);
QString axesSection(int layout);
QString seriesSection(int layout, const QString& seriesKey);

void readChartOptions(QSettings& ini, ChartOptions& o);
void writeChartOptions(QSettings& ini, const ChartOptions& o);

}  // namespace telvor::app
