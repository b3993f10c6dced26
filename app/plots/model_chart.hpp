#pragma once
// TModelChart: one station's sounding curves and its layered model on one
// horizontal axis. Observed curves carry error bars from their weights; the
// model is drawn as a staircase per side that the mouse drags. Every model
// change goes through the session's change path; the chart only moves the
// points a change touched and redraws, and follows the session's news.

#include <QPointer>
#include <qcustomplot.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "app/plots/chart_options.hpp"
#include "app/plots/chart_rules.hpp"
#include "core/editing/layer_summary.hpp"
#include "core/session/session.hpp"
#include "core/session/session_observer.hpp"

class QMenu;

namespace telvor::app {

class TModelChart : public QCustomPlot, public SessionObserver {
    Q_OBJECT
public:
    // `options` is shared by the charts of a window; `position` is the
    // chart's place in its row (only position 0 keeps the settings).
    TModelChart(Session& session, std::shared_ptr<ChartOptions> options, int position = 0, QWidget* parent = nullptr);
    ~TModelChart() override;

    // Shows a station (-1: none) with its curves and model, rescaled.
    void ShowStation(int station);
    int station() const { return station_; }
    int position() const { return position_; }
    // The active chart draws the layer marker and its title in red.
    void setActive(bool active);
    bool isActive() const { return active_; }
    // Charts that share the horizontal scale with this one.
    void setLinkedCharts(std::vector<TModelChart*> charts);
    // The layer summarization's preview staircase; nullptr clears it.
    void setSummaryPreview(const LayerSummary* summary);
    // The options changed: axes, series and scales are built again.
    void reconfigure();
    ChartOptions& options() { return *options_; }

    // Scales the horizontal (0), left (1) or right (2) axis, merged with the
    // linked charts.
    void ScaleAxis(int which);
    void rescaleAll();
    // Axis and series appearance to a linked chart, after a zoom or un-zoom.
    void copyAppearanceTo(TModelChart& other) const;

    const QString& statusText() const { return statusText_; }
    EditMode editState() const { return edit_; }

    // Raised before every model change made with the mouse.
    TChangeLayerParameterEvent OnChangeLayerParameter;
    // Opens the plot setup dialog for this chart; without it "Setup" is disabled.
    std::function<void(TModelChart&)> OnSetup;

    // What is drawn, for the window, the print and the tests.
    QCPGraph* modelGraph(int side) const { return model_[static_cast<std::size_t>(side)]; }
    QCPGraph* observedGraph(int side, int curve) const;
    QCPGraph* calculatedGraph(int side, int curve) const;
    QCPErrorBars* errorBars(int side, int curve) const;
    // The "fr" label of an observed curve, nullptr when it has none.
    QCPItemText* curveLabel(int side, int curve) const;
    // Keys after which a curve's line stops.
    std::vector<double> curveBreaks(int side, int curve, bool observed) const;
    QCPGraph* markerGraph() const { return marker_; }
    QCPGraph* previewGraph(int side) const { return preview_[static_cast<std::size_t>(side)]; }
    // Pixel of staircase point `point` of a side / of drawn observed point.
    QPointF modelPointPixel(int side, int point) const;
    QPointF observedPointPixel(int side, int curve, int drawnPoint) const;
    QMenu* weightMenu() const { return weightMenu_; }
    QMenu* contextMenu() const { return contextMenu_; }

    // SessionObserver
    void layerChanged(const LayerChange& change) override;
    void stationModelChanged(const StationRefresh& refresh) override;
    void stationRecomputed(int station) override;
    void currentLayerChanged(int row, int layer) override;
    void profileReplaced() override;

signals:
    // The cursor text for the status bar was updated.
    void cursorTextChanged(const QString& text);
    // The options every chart reads were changed by this chart.
    void optionsChanged();
    // A zoom or un-zoom: the linked charts take the horizontal range.
    void zoomed();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    struct CurveSeries {
        QCPGraph* graph = nullptr;
        QCPErrorBars* bars = nullptr;  // observed only
        std::vector<int> dataIndex;    // data element of every drawn point
        QCPItemText* label = nullptr;  // the curve's "fr" label, observed only
    };
    bool isTwoAxisKind(int kind) const;
    std::vector<double> lineBreaks(const std::vector<int>& dataIndex, const arofdouble& keys) const;
    void placeLabel(int side, CurveSeries& cs, std::size_t curve, const QVector<double>& keys,
                    const QVector<double>& values, const arofdouble* weights);
    const StationData* stationData() const;
    QCPAxis* sideAxis(int side) const { return side == 0 ? yAxis : yAxis2; }
    QCPAxis* curveAxis() const { return options_->CurvesOnBottomAxis ? xAxis : xAxis2; }
    void setupAxes();
    void buildSeries();
    void clearSeries();
    // The abscissas of a side's curves and its data kind; nullptr when it draws none.
    const arofdouble* curveKeys(int side, std::size_t& kind) const;
    static std::vector<int> drawnPoints(const arofdouble& observed, const arofdouble& keys);
    void fillObserved(int side);
    void fillCalculated(int side);
    void fillModel(int side);
    void fillAllCurves();
    void extendStaircases();
    void updateOneValue(const LayerChange& change);
    void placeMarker();
    void updateTitle();
    QCPRange ownHorizontalRange(bool& ok) const;
    QCPRange ownVerticalRange(int side, bool& ok) const;
    StairHit hitAt(QPointF pos) const;
    bool observedPointAt(QPointF pos, int& side, int& curve, int& drawnPoint) const;
    void dragTo(QPointF pos, ChangeSource source);
    void updateStatus(QPointF pos);
    void buildWeightMenu();
    void buildContextMenu();
    void popupContextMenu(QPoint globalPos);
    void gradeClickedPoint(int item);
    void printPreview();
    void writeSettings();
    void readSettings();

    Session& session_;
    std::shared_ptr<ChartOptions> options_;
    int position_ = 0;
    int station_ = -1;
    bool active_ = false;
    std::vector<TModelChart*> linked_;

    std::array<std::vector<CurveSeries>, 2> observed_, calculated_;
    std::array<QCPGraph*, 2> model_{nullptr, nullptr};
    std::array<QCPGraph*, 2> preview_{nullptr, nullptr};
    QCPGraph* marker_ = nullptr;
    QCPTextElement* title_ = nullptr;
    std::array<QCPTextElement*, 2> axisTitles_{nullptr, nullptr};

    QMenu* weightMenu_ = nullptr;
    QMenu* contextMenu_ = nullptr;
    // The observed point the weight menu grades.
    int clickedSide_ = -1, clickedCurve_ = -1, clickedPoint_ = -1;

    bool busy_ = false;
    EditMode edit_ = EditMode::WNone;
    StairHit latched_;
    QString statusText_;
    double cursorX_ = 0.0;
    std::array<double, 2> cursorY_{0.0, 0.0};
    bool extending_ = false;
};

}  // namespace telvor::app
