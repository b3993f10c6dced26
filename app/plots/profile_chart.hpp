#pragma once
// TProfileChart: one data kind along the profile. Per frequency one curve
// of observed values and one of calculated values against the station
// position, coloured by two multigraph objects; a row of station markers
// along the top (the current one red) and a legend with tick boxes that
// hide and show frequencies. Weights and deletions go through the session;
// the chart follows the session's news, touching only the points of a
// station that changed.

#include <qcustomplot.h>

#include <functional>
#include <vector>

#include "app/plots/multigraph.hpp"
#include "core/session/session.hpp"
#include "core/session/session_observer.hpp"

class QMenu;

namespace telvor::app {

class ProfileMarkers;
class ProfileCurveMarks;
class FrequencyLegendItem;

class TProfileChart : public QCustomPlot, public SessionObserver {
    Q_OBJECT
public:
    TProfileChart(Session& session, int layout, QWidget* parent = nullptr);
    ~TProfileChart() override;

    // The data kind shown (0..2); -1 shows nothing.
    void setKind(int kind);
    int kind() const { return kind_; }
    int layout() const { return layout_; }
    // A headless picture run reads the options but writes none.
    void setSavesOptions(bool on) { savesOptions_ = on; }
    bool savesOptions() const { return savesOptions_; }

    // Opens the plot setup; without it "Setup" opens the profile plot setup.
    std::function<void(TProfileChart&)> OnSetup;
    // Raised when a station marker is clicked, before the station is selected.
    TChangeStationEvent OnChangeStation;

    const QString& cursorText() const { return cursorText_; }

    // Options: curve mark style (0 left, 1 all, 2 right points) and which
    // curve groups are drawn.
    int labelStyle() const { return labelStyle_; }
    void setLabelStyle(int style);
    bool drawObserved() const { return drawObs_; }
    bool drawCalculated() const { return drawCalc_; }
    void setDrawCalculated(bool on);
    multigraph& observedColours() { return obsColours_; }
    multigraph& calculatedColours() { return calcColours_; }
    // "ProfGr" + layout + "_" + kind.
    QString optionsSection() const;

    // Frequencies ticked in the legend.
    int frequencyCount() const { return static_cast<int>(shown_.size()); }
    bool frequencyShown(int f) const;
    void setFrequencyShown(int f, bool on);
    std::vector<int> hiddenFrequencies() const;
    // Clears the data of the hidden frequencies at every station.
    void deleteInvisible();

    // Rebuilds every curve from the profile and rescales.
    void refill();

    // What is drawn, for the window, the print and the tests.
    QCPGraph* observedGraph(int f) const;
    QCPGraph* calculatedGraph(int f) const;
    // "fr" and the frequency; the short label on the curves; the value.
    QString frequencyTitle(int f) const;
    QString frequencyLabel(int f) const;
    double frequencyValue(int f) const;
    QRect legendItemRect(int f) const;
    QPointF markerPixel(int station) const;
    // Pixel of a station's observed or calculated point of a frequency;
    // null when it has none.
    QPointF pointPixel(int f, int station, bool observed) const;
    int markedStation() const { return marked_; }
    QColor markerColour(int station) const;
    QMenu* contextMenu() const { return menu_; }
    void printPreview();

    // SessionObserver
    void stationModelChanged(const StationRefresh& refresh) override;
    void stationRecomputed(int station) override;
    void currentStationChanged(int previous, int current) override;
    void profileReplaced() override;

signals:
    void cursorTextChanged(const QString& text);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    friend class ProfileMarkers;
    friend class ProfileCurveMarks;
    friend class FrequencyLegendItem;

    bool kindShown() const;
    const arofdouble* values(const StationData& s, int f, bool observed, double& v) const;
    void buildCurves();
    void fillFrequency(int f);
    void updateStation(int station);
    void applyVisibility();
    void rescale();
    void setupValueAxis();
    void buildLegend();
    void buildMenu();
    void popupMenu(QPoint globalPos);
    int curveAt(QPointF pos) const;
    int markerAt(QPointF pos) const;
    int legendItemAt(QPointF pos) const;
    void askWeight(int f);
    void openSetup();
    void updateCursor(QPointF pos);
    void placeMarkRow();
    void readOptions();
    void writeOptions() const;
    void readColours();
    void writeColours() const;

    Session& session_;
    int layout_ = 0;
    int kind_ = -1;
    int row_ = 0;
    bool savesOptions_ = true;
    int labelStyle_ = 2;
    bool drawObs_ = true;
    bool drawCalc_ = false;

    multigraph obsColours_;
    multigraph calcColours_;
    std::vector<QCPGraph*> obs_, calc_;
    // Place of each station's point in a curve's data, -1 without one.
    std::vector<std::vector<int>> obsIndex_, calcIndex_;
    std::vector<bool> shown_;
    int held_ = -1;  // the one frequency shown while the left button is held

    ProfileMarkers* markers_ = nullptr;
    ProfileCurveMarks* curveMarks_ = nullptr;
    QCPTextElement* title_ = nullptr;
    QCPLayoutGrid* legendColumn_ = nullptr;
    QCPLayoutElement* legendSpacer_ = nullptr;
    int marked_ = -1;
    int markRowHeight_ = 40;

    QMenu* menu_ = nullptr;
    QString cursorText_;
    QFont labelFont_, smallFont_;
};

}  // namespace telvor::app
