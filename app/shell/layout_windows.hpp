#pragma once
// The windows of the current layout and the plots they hold: the plot
// windows, the model table window and a registry of the plots, built from
// the layout's plan. The main window owns one and rebuilds it after every
// open, on a layout command and on "Default".

#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "app/shell/window_layouts.hpp"
#include "core/session/session.hpp"
#include "settings/settings_record.hpp"

class QMdiArea;
class QMdiSubWindow;

namespace telvor::app {

class TPseudoSection;
class TModelSection;
class TProfileChart;
class TModelChart;
class ModelChartRow;
class TMultiCurvePlot;
class MultiCurveRow;
class TTableForm;
class TThreeWindow;
struct ChartOptions;
struct MultiCurveOptions;

class LayoutWindows {
public:
    LayoutWindows(Session& session, QMdiArea* area);
    ~LayoutWindows();

    // Builds layout `layout` for the session's profile. Plots keep their
    // options unless `keepsOptions` is off (pictures for scripts).
    void build(int layout, const Settings& settings, bool keepsOptions);
    // Releases every window (last first), the table last.
    void clear();
    bool empty() const { return windows_.empty(); }
    int layout() const { return layout_; }

    // Tiling mode 0 horizontal, 1 vertical.
    void tile(int mode);
    Arrangement arrangement() const;
    void applyArrangement(const Arrangement& a);

    // Where cursor texts of the plots go (status panel 1).
    std::function<void(const QString&)> showCursorText;

    // The registry.
    const std::vector<QMdiSubWindow*>& windows() const { return windows_; }
    QMdiSubWindow* tableWindow() const { return tableWindow_; }
    TThreeWindow* plotWindow(int index) const;
    TPseudoSection* pseudoSection() const;
    TModelSection* modelSection(int index) const;
    TProfileChart* profileChart() const;
    ModelChartRow* chartRow() const;
    MultiCurveRow* multiCurveRow() const;
    TTableForm* table() const;
    const std::vector<TModelChart*>& modelCharts() const { return charts_; }
    const std::vector<TMultiCurvePlot*>& multiCurvePlots() const { return multi_; }

private:
    struct PaneMaker;
    TThreeWindow* addPlotWindow(const LayoutWindow& planned, int orientation, PaneMaker& maker);
    void syncPlotCounts();

    Session& session_;
    QMdiArea* area_;
    int layout_ = -1;
    std::vector<QMdiSubWindow*> windows_;
    std::vector<int> classes_;
    QMdiSubWindow* tableWindow_ = nullptr;
    QPointer<TPseudoSection> pseudo_;
    std::array<QPointer<TModelSection>, 2> sections_;
    QPointer<TProfileChart> profile_;
    QPointer<ModelChartRow> chartRow_;
    QPointer<MultiCurveRow> multiRow_;
    QPointer<TTableForm> table_;
    std::vector<TModelChart*> charts_;
    std::vector<TMultiCurvePlot*> multi_;
    std::shared_ptr<ChartOptions> chartOptions_;
    std::shared_ptr<MultiCurveOptions> multiOptions_;
};

}  // namespace telvor::app
