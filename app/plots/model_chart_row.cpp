/*
 * Keeps a fixed set of model charts showing a window of consecutive stations that follows the
 * session's current station. setVisibleCount decides how many charts are in use and links only
 * those for a shared scale, then restart places the window so it ends at the current station.
 * showRow assigns stations and the active chart, and a single rescale follows once every moved
 * chart has its station. As a session observer, the row scrolls through scrollChartRow when the
 * current station changes and re-applies the requested count when the profile is replaced.
 */
#include "app/plots/model_chart_row.hpp"

#include <algorithm>

#include "app/plots/chart_rules.hpp"
#include "app/plots/model_chart.hpp"

namespace telvor::app {

ModelChartRow::ModelChartRow(Session& session, std::vector<TModelChart*> charts, QObject* parent)
    : QObject(parent), session_(session), charts_(std::move(charts)) {
    // Links every chart at first; setVisibleCount below narrows the link to the charts in use.
    for (TModelChart* c : charts_) c->setLinkedCharts(charts_);
    visible_ = chartCount();
    // Registered before setVisibleCount so the row's first layout already runs as an observer; the
    // destructor removes it again.
    session_.addObserver(this);
    setVisibleCount(chartCount());
}

ModelChartRow::~ModelChartRow() { session_.removeObserver(this); }

TModelChart* ModelChartRow::chart(int index) const {
    // Out-of-range indices, negative ones included, give nullptr instead of indexing the vector.
    return index >= 0 && index < chartCount() ? charts_[static_cast<std::size_t>(index)] : nullptr;
}

TModelChart* ModelChartRow::activeChart() const { return chart(active_); }

std::vector<int> ModelChartRow::shownStations() const {
    std::vector<int> out;
    // Only the charts in use are reported, so the result has visible_ entries, with -1 for a slot
    // that has no station.
    for (int i = 0; i < visible_; ++i) out.push_back(charts_[static_cast<std::size_t>(i)]->station());
    return out;
}

void ModelChartRow::setVisibleCount(int n) {
    // With no charts there is nothing to clamp against; wanted_ and visible_ stay unchanged.
    if (charts_.empty()) return;
    wanted_ = n;
    // Example: 3 charts, 2 stations, n = 3 gives min(3, 2) = 2; with no stations max(0, 1) keeps
    // one chart in use.
    visible_ = std::clamp(std::min(n, std::max(session_.stationCount(), 1)), 1, chartCount());
    // Only the charts in use share the scale.
    std::vector<TModelChart*> used(charts_.begin(), charts_.begin() + visible_);
    for (TModelChart* c : used) c->setLinkedCharts(used);
    for (int i = 0; i < chartCount(); ++i) {
        TModelChart* c = charts_[static_cast<std::size_t>(i)];
        if (i >= visible_) {
            c->setActive(false);
            // A chart beyond the used ones is cleared only if it still shows a station, so
            // clearing is not repeated.
            if (c->station() >= 0) c->ShowStation(-1);
        }
    }
    restart();
}

void ModelChartRow::restart() {
    const int count = session_.stationCount();
    const int current = session_.hasStation(session_.currentStation()) ? session_.currentStation() : 0;
    // Puts the current station at the right end when possible. Example: 10 stations, 3 charts,
    // current 5 gives first = clamp(3, 0, 7) = 3, stations 3, 4, 5 and active chart 2; current 0
    // gives first 0 and active 0.
    const int first = std::clamp(current - visible_ + 1, 0, std::max(0, count - visible_));
    std::vector<int> stations;
    // A slot past the last station gets -1, which happens when the profile has no stations.
    for (int i = 0; i < visible_; ++i) stations.push_back(first + i < count ? first + i : -1);
    showRow(stations, count > 0 ? current - first : 0);
}

void ModelChartRow::showRow(const std::vector<int>& stations, int active) {
    // The active index is clamped to the charts in use, so the session never hears of a hidden
    // chart.
    active_ = std::clamp(active, 0, visible_ - 1);
    session_.setActiveModelChart(active_);
    bool moved = false;
    for (int i = 0; i < visible_; ++i) {
        TModelChart* c = charts_[static_cast<std::size_t>(i)];
        const int s = stations[static_cast<std::size_t>(i)];
        c->setActive(i == active_);
        // A slot without a station is always shown again, so an empty chart is redrawn even when
        // its station did not change.
        if (c->station() != s || s < 0) {
            c->ShowStation(s);
            moved = true;
        }
    }
    // Linked charts rescale together once all show their stations.
    if (moved) charts_.front()->rescaleAll();
}

void ModelChartRow::currentStationChanged(int, int current) {
    const ChartRow row = scrollChartRow(shownStations(), current, session_.stationCount());
    showRow(row.stations, row.active);
}

}  // namespace telvor::app
