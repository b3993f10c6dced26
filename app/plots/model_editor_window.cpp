#include "app/plots/model_editor_window.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>

#include <algorithm>

#include "app/plots/model_chart.hpp"
#include "app/plots/plot_keys.hpp"

namespace telvor::app {

ModelEditorWindow::ModelEditorWindow(Session& session, QWidget* parent, int charts)
    : QWidget(parent), session_(session), wanted_(std::clamp(charts, 1, MaxCharts)),
      options_(std::make_shared<ChartOptions>()) {
    setWindowTitle(tr("Model editor"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    buildCharts();
    session_.addObserver(this);
}

ModelEditorWindow::~ModelEditorWindow() {
    session_.removeObserver(this);
    session_.setPlotCounts(0, 0);
}

TModelChart* ModelEditorWindow::chart(int index) const {
    return index >= 0 && index < chartCount() ? charts_[static_cast<std::size_t>(index)] : nullptr;
}

TModelChart* ModelEditorWindow::activeChart() const { return chart(active_); }

std::vector<int> ModelEditorWindow::shownStations() const {
    std::vector<int> out;
    for (const TModelChart* c : charts_) out.push_back(c->station());
    return out;
}

void ModelEditorWindow::buildCharts() {
    for (TModelChart* c : charts_) delete c;
    charts_.clear();
    const int n = std::max(1, std::min(wanted_, session_.stationCount()));
    for (int i = 0; i < n; ++i) {
        auto* c = new TModelChart(session_, options_, i, this);
        layout()->addWidget(c);
        charts_.push_back(c);
        connect(c, &TModelChart::cursorTextChanged, this, &ModelEditorWindow::cursorTextChanged);
        connect(c, &TModelChart::optionsChanged, this, [this] {
            for (TModelChart* t : charts_) t->reconfigure();
        });
    }
    for (TModelChart* c : charts_) c->setLinkedCharts(charts_);
    session_.setPlotCounts(n, 0);

    // The row starts at the current station, or as near it as the profile allows.
    const int count = session_.stationCount();
    const int current = session_.hasStation(session_.currentStation()) ? session_.currentStation() : 0;
    std::vector<int> stations;
    const int first = std::clamp(current - n + 1, 0, std::max(0, count - n));
    for (int i = 0; i < n; ++i) stations.push_back(count > 0 ? first + i : -1);
    showRow(stations, count > 0 ? current - first : 0);
}

void ModelEditorWindow::showRow(const std::vector<int>& stations, int active) {
    active_ = std::clamp(active, 0, chartCount() - 1);
    session_.setActiveModelChart(active_);
    for (int i = 0; i < chartCount(); ++i) {
        TModelChart* c = charts_[static_cast<std::size_t>(i)];
        c->setActive(i == active_);
        if (c->station() != stations[static_cast<std::size_t>(i)] || stations[static_cast<std::size_t>(i)] < 0)
            c->ShowStation(stations[static_cast<std::size_t>(i)]);
    }
    // Linked charts rescale together once all show their stations.
    if (!charts_.empty()) charts_.front()->rescaleAll();
}

void ModelEditorWindow::applySettings(const Settings& settings) {
    takeProgramSettings(*options_, settings);
    for (TModelChart* c : charts_) c->reconfigure();
}

void ModelEditorWindow::currentStationChanged(int, int current) {
    const ChartRow row = scrollChartRow(shownStations(), current, session_.stationCount());
    showRow(row.stations, row.active);
}

void ModelEditorWindow::profileReplaced() { buildCharts(); }

void ModelEditorWindow::keyPressEvent(QKeyEvent* e) {
    if (const auto key = sessionKeyOf(*e); key && session_.HandleKey(*key)) return;
    QWidget::keyPressEvent(e);
}

}  // namespace telvor::app
