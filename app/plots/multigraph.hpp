#pragma once
// multigraph: the colouring of a set of curves (one per frequency) by a
// style — interpolated from four key colours, one constant colour or random
// colours — with line, pointer and border overrides and one series
// appearance for all curves. The chart owns the curves; this object only
// colours them and keeps its parameters in the settings file.

#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "core/graphics/multigraph_colours.hpp"

class QCPGraph;
class QSettings;

namespace telvor::app {

// 0x00BBGGRR colours of the settings file and Qt colours.
QColor qColour(int colour);
int storedColour(const QColor& c);

class multigraph {
public:
    // `defaultSeries` is the appearance "Default" brings back. The random
    // colours come from `seed`, so a run draws the same colours every time.
    explicit multigraph(QString defaultSeries = standardSeriesText(), std::uint32_t seed = 1);

    // Circular pointer with white fill and black frame on a thin solid line.
    static QString standardSeriesText();
    // An appearance text with a white pointer fill and a black frame.
    static QString seriesText(const QColor& line, double width, Qt::PenStyle penStyle, int shape, double size);

    const MultigraphStyle& style() const { return style_; }
    void setStyle(const MultigraphStyle& style);
    // "mgparams": twelve integers; anything else leaves the object alone.
    QString paramsText() const;
    bool setParamsText(const QString& text);
    const QString& seriesText() const { return series_; }
    const QString& defaultSeriesText() const { return defaultSeries_; }
    // An appearance text that does not read as one is refused.
    bool setSeriesText(const QString& text);
    // Default parameters and appearance.
    void restoreDefaults();

    // Colour of each of `count` curves by the style, before the overrides.
    arofint colours(int count) const;
    const arofint& randomTable() const { return random_; }

    // The curves coloured; they take the appearance and colours at once.
    void setCurves(std::vector<QCPGraph*> curves);
    const std::vector<QCPGraph*>& curves() const { return curves_; }
    int curveCount() const { return static_cast<int>(curves_.size()); }
    // Appearance and colour of every curve; then `onChanged`.
    void apply();
    // Takes the line colour, pointer fill and frame and the appearance of a
    // curve edited by hand, as the override colours and the appearance.
    void takeFromCurve(const QCPGraph& curve);

    // Told after every change that reached the curves (the chart replots).
    std::function<void()> onChanged;

    // "MGr" + layout + the owner's suffix.
    static QString sectionName(int layout, const QString& suffix);
    // Absent or unreadable keys keep the current values.
    void read(QSettings& ini, const QString& section);
    void write(QSettings& ini, const QString& section) const;

private:
    MultigraphStyle style_;
    QString defaultSeries_;
    QString series_;
    arofint random_;
    std::vector<QCPGraph*> curves_;
};

}  // namespace telvor::app
