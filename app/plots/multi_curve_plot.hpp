#pragma once
// TMultiCurvePlot: the sounding curves of one station for up to two data
// kinds, one on each value axis, against √T: observed values as points with
// error bars, calculated values as lines, one pair per data row. Points are
// graded from a menu and a whole observed row is shifted with Ctrl held;
// both edits go through the session. Up to three plots show neighbouring
// stations in a row (MultiCurveRow).

#include <qcustomplot.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/session/session.hpp"
#include "core/session/session_observer.hpp"

class QMenu;

namespace telvor::app {

// Options shared by the multi-curve plots of a window. The plot at index 0
// keeps them in the settings file.
struct MultiCurveOptions {
    // Where each row carries its name: 0 first point, 1 staggered over the
    // rows, 2 last point, 3 nowhere ("Left points", "All points",
    // "Right points", "None").
    int labelstyle = 2;
    // Rows drawn this many percent of a decade apart: row r times 10^(r·p/100).
    double percentdivision = 0.0;
    bool ShowWeights = true;  // weights other than 1 as marks at their points
    // 0: observed rows as points; 1: observed points joined by a thin line.
    int seriestype = 0;
    bool ShowLegend = true;
    // Per data kind: 1 linear value axis, else logarithmic.
    std::array<int, DataKindCount> ScaleCode{0, 2, 2};
    // Which data kinds open the grading menu, and which may be shifted.
    std::array<bool, DataKindCount> WeightEditing{false, true, true};
    std::array<bool, DataKindCount> ShiftEditing{false, false, false};
    QString fontName = QStringLiteral("Arial");
    int labelFontSize = 8;
    int legendFontSize = 9;
    int layout = 0;
    // Series appearance read from the settings file, by series key.
    std::map<QString, QString> seriesStyles;
};

// Section names of the options in the settings file.
QString multiCurveOptionsSection(int layout);
QString multiCurveChartSection(int layout);

class TMultiCurvePlot : public QCustomPlot, public SessionObserver {
    Q_OBJECT
public:
    TMultiCurvePlot(Session& session, std::shared_ptr<MultiCurveOptions> options, int index, int layout,
                    QWidget* parent = nullptr);
    ~TMultiCurvePlot() override;

    // Data kinds of the left and right value axes (0..2); -1 hides that side.
    void setKinds(int left, int right);
    int kind(int side) const { return kinds_[static_cast<std::size_t>(side)]; }
    // Shows a station (-1: none); `rebuild` creates the series again.
    void ShowStation(int station, bool rebuild = false);
    int station() const { return station_; }
    int index() const { return index_; }
    // The active plot's title is red, the others' blue.
    void setActive(bool active);
    bool isActive() const { return active_; }
    void setOrientation(int o) { orientation_ = o; }
    int orientation() const { return orientation_; }
    // A headless picture run reads the options but writes none back.
    void setSavesOptions(bool on) { saves_ = on; }
    // The options menu of the plot window, opened by a double click
    // outside the plotted range; without one the plot's own menu opens.
    void setOptionsMenu(QMenu* menu) { optionsMenu_ = menu; }
    QMenu* optionsMenu() const;
    // Refills the side that shows data kind `kind`, after its data changed.
    void RedrawKind(int kind);
    // Options changed elsewhere: series, marks and scales are built again.
    void applyOptions();
    void rescale();
    MultiCurveOptions& options() { return *options_; }

    const QString& cursorText() const { return cursorText_; }
    // Opens the setup dialog for this plot; without it the plot opens its own.
    std::function<void(TMultiCurvePlot&)> OnSetup;

    // What is drawn, for the window, the print and the tests.
    int rowCount(int side) const { return static_cast<int>(observed_[static_cast<std::size_t>(side)].size()); }
    QCPGraph* observedGraph(int side, int row) const;
    QCPGraph* calculatedGraph(int side, int row) const;
    QCPErrorBars* errorBars(int side, int row) const;
    QCPAxis* valueAxis(int side) const { return side == 0 ? yAxis : yAxis2; }
    QPointF observedPointPixel(int side, int row, int drawnPoint) const;
    QCPTextElement* titleElement() const { return title_; }
    // The weight marks, one per point whose weight is not 1.
    QStringList weightMarks(int side, int row) const;
    QMenu* weightMenu() const { return weightMenu_; }
    bool cursorToolVisible() const { return cursorVisible_; }
    int cursorToolSize() const { return cursorSize_; }
    bool logSide(int side) const { return log_[static_cast<std::size_t>(side)]; }

    // SessionObserver
    void stationModelChanged(const StationRefresh& refresh) override;
    void stationRecomputed(int station) override;
    void profileReplaced() override;

signals:
    void cursorTextChanged(const QString& text);
    // The setup dialog changed the shared options: every plot sharing them
    // takes them.
    void optionsChanged();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    struct RowSeries {
        QCPGraph* observed = nullptr;
        QCPErrorBars* bars = nullptr;
        QCPGraph* calculated = nullptr;
        std::vector<int> dataIndex;  // data element of every drawn observed point
        double factor = 1.0;         // the row separation
        std::vector<QCPItemText*> marks;
    };
    struct ShiftDrag {
        int side = -1, row = -1;
        double startValue = 0.0;  // drawn value of the clicked point
        double amount = 0.0;      // the shift so far, in drawn units
        QVector<double> values;   // the row's drawn values at the press
    };

    const StationData* stationData() const;
    int sideKind(int side) const;
    void setupAxes();
    void decideScales();
    void buildSeries(int side);
    void clearSide(int side);
    void fillSide(int side);
    void fillObserved(int side);
    void fillCalculated(int side);
    void placeMarks(int side, RowSeries& rs, int row, const QVector<double>& keys, const QVector<double>& values);
    double rowFactor(int row) const;
    void updateTitle();
    void updateLegend();
    bool pointAt(QPointF pos, int& side, int& row, int& drawnPoint) const;
    void gradeClicked(int item);
    void moveShift(QPointF pos);
    void finishShift();
    void updateStatus(QPointF pos);
    void placeCursorTool(QPointF pos);
    void setCursorToolVisible(bool on);
    void buildWeightMenu();
    void buildOwnMenu();
    void openSetup();
    void readSettings();
    void writeSettings();
    QString seriesKey(bool observed, int side, int row) const;

    Session& session_;
    std::shared_ptr<MultiCurveOptions> options_;
    int index_ = 0;
    int orientation_ = -1;
    int station_ = -1;
    bool active_ = false;
    bool saves_ = true;
    bool stale_ = true;  // scales and titles wait for the profile
    std::array<int, 2> kinds_{1, 2};
    std::array<bool, 2> log_{true, true};
    std::array<std::vector<RowSeries>, 2> observed_;

    QCPTextElement* title_ = nullptr;
    std::array<QCPTextElement*, 2> axisTitles_{nullptr, nullptr};
    QCPLayoutGrid* legendRow_ = nullptr;
    QMenu* weightMenu_ = nullptr;
    QMenu* ownMenu_ = nullptr;
    QMenu* optionsMenu_ = nullptr;
    int clickedSide_ = -1, clickedRow_ = -1, clickedPoint_ = -1;

    ShiftDrag shift_;
    bool shifting_ = false;
    bool zoomHeld_ = false;  // no zoom rectangle until the button is released

    QString cursorText_;
    QPointF lastMouse_;
    bool cursorVisible_ = false;
    int cursorSize_ = 20;
    std::array<QCPItemLine*, 2> cursorLines_{nullptr, nullptr};
};

}  // namespace telvor::app
