#pragma once
// "Model editor" on its own: a row of curve-and-model charts of consecutive
// stations that share their horizontal scale, laid side by side.

#include <QWidget>

#include <memory>
#include <vector>

#include "app/plots/chart_options.hpp"
#include "core/session/session.hpp"
#include "core/session/session_observer.hpp"

namespace telvor::app {

class TModelChart;
class ModelChartRow;

class ModelEditorWindow : public QWidget, public SessionObserver {
    Q_OBJECT
public:
    static constexpr int MaxCharts = 3;

    // Up to `charts` charts (never more than the profile has stations).
    explicit ModelEditorWindow(Session& session, QWidget* parent = nullptr, int charts = MaxCharts);
    ~ModelEditorWindow() override;

    int chartCount() const;
    TModelChart* chart(int index) const;
    // The chart of the current station; nullptr without a profile.
    TModelChart* activeChart() const;
    std::vector<int> shownStations() const;
    ChartOptions& options() { return *options_; }
    ModelChartRow& row() { return *row_; }
    // Fonts, axis step and layout from the program settings; the charts are drawn again.
    void applySettings(const Settings& settings);

    void profileReplaced() override;

signals:
    // The cursor text of the chart under the mouse, for the status bar.
    void cursorTextChanged(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void showUsedCharts();

    Session& session_;
    std::shared_ptr<ChartOptions> options_;
    std::vector<TModelChart*> charts_;
    ModelChartRow* row_ = nullptr;
};

}  // namespace telvor::app
