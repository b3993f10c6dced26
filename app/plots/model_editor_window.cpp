/*
 * Builds a window that lays out up to MaxCharts model charts side by side, all sharing one options
 * object, and hands them to a ModelChartRow that decides which stations they show. A change of
 * options from any chart reconfigures every chart, and the cursor text of each chart is forwarded
 * through the window's own signal. The session is told how many model charts are in use, both when
 * the window is built and when the profile is replaced; the destructor sets that count back to
 * zero. Keys go to the session first and reach the widget only if the session does not handle
 * them.
 */
#include "app/plots/model_editor_window.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>

#include <algorithm>

#include "app/plots/model_chart.hpp"
#include "app/plots/model_chart_row.hpp"
#include "app/plots/plot_keys.hpp"

namespace telvor::app {

ModelEditorWindow::ModelEditorWindow(Session& session, QWidget* parent, int charts)
    : QWidget(parent), session_(session), options_(std::make_shared<ChartOptions>()) {
    setWindowTitle(tr("Model editor"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    // Example: a request for 5 charts builds 3, and one for 0 builds 1.
    const int n = std::clamp(charts, 1, MaxCharts);
    for (int i = 0; i < n; ++i) {
        // Every chart receives the same shared options, so a change made through one chart is seen
        // by all of them.
        auto* c = new TModelChart(session_, options_, i, this);
        layout->addWidget(c);
        charts_.push_back(c);
        connect(c, &TModelChart::cursorTextChanged, this, &ModelEditorWindow::cursorTextChanged);
        connect(c, &TModelChart::optionsChanged, this, [this] {
            // Each chart is reconfigured, the one that raised the signal included, so the charts
            // stay drawn alike.
            for (TModelChart* t : charts_) t->reconfigure();
        });
    }
    row_ = new ModelChartRow(session_, charts_, this);
    // The count is read from the row, which already limits it to the profile's station count.
    session_.setPlotCounts(row_->visibleCount(), 0);
    showUsedCharts();
    // After the row, so the charts are shown again once it has restarted.
    session_.addObserver(this);
}

ModelEditorWindow::~ModelEditorWindow() {
    session_.removeObserver(this);
    // Zero plot counts tell the session that this window no longer shows model charts.
    session_.setPlotCounts(0, 0);
}

int ModelEditorWindow::chartCount() const { return row_->visibleCount(); }

// Indices past the charts in use give nullptr even if a hidden chart exists there; negative ones
// are rejected by the row.
TModelChart* ModelEditorWindow::chart(int index) const { return index < chartCount() ? row_->chart(index) : nullptr; }

TModelChart* ModelEditorWindow::activeChart() const { return row_->activeChart(); }

std::vector<int> ModelEditorWindow::shownStations() const { return row_->shownStations(); }

void ModelEditorWindow::showUsedCharts() {
    for (int i = 0; i < static_cast<int>(charts_.size()); ++i)
        charts_[static_cast<std::size_t>(i)]->setVisible(i < row_->visibleCount());
}

void ModelEditorWindow::applySettings(const Settings& settings) {
    // The options are shared, so one update followed by reconfiguring each chart redraws all of
    // them.
    takeProgramSettings(*options_, settings);
    for (TModelChart* c : charts_) c->reconfigure();
}

void ModelEditorWindow::profileReplaced() {
    // Re-reads the row's visible count so the session's plot count and the shown widgets agree
    // with it after the profile changes.
    session_.setPlotCounts(row_->visibleCount(), 0);
    showUsedCharts();
}

void ModelEditorWindow::keyPressEvent(QKeyEvent* e) {
    // A key the session handles stops here; any other key goes on to the base widget.
    if (const auto key = sessionKeyOf(*e); key && session_.HandleKey(*key)) return;
    QWidget::keyPressEvent(e);
}

}  // namespace telvor::app
