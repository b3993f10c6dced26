/*
 * Keeps a row of multi-curve plots on neighbouring stations. startRow decides how many plots are
 * shown and picks consecutive stations that end at the current one where the count allows. showRow
 * then marks the active plot and tells the session which one it is. When the current station
 * changes, scrollChartRow picks the new row, and a replaced profile starts the row again. Options
 * changed in one plot's setup reach the other shown plots.
 */
#include "app/plots/multi_curve_row.hpp"

#include <algorithm>

#include "app/plots/chart_rules.hpp"
#include "app/plots/multi_curve_plot.hpp"

namespace telvor::app {

MultiCurveRow::MultiCurveRow(Session& session, std::vector<TMultiCurvePlot*> plots, QObject* parent)
    : QObject(parent), session_(session), plots_(std::move(plots)), wanted_(static_cast<int>(plots_.size())) {
    for (TMultiCurvePlot* p : plots_)
        connect(p, &TMultiCurvePlot::optionsChanged, this, [this, p] {
            // The plot that changed them has taken them already.
            for (int i = 0; i < visible_; ++i)
                if (plots_[static_cast<std::size_t>(i)] != p) plots_[static_cast<std::size_t>(i)]->applyOptions();
        });
    // The destructor removes this observer again, so the session never calls back into a destroyed
    // row.
    session_.addObserver(this);
    startRow();
}

MultiCurveRow::~MultiCurveRow() { session_.removeObserver(this); }

int MultiCurveRow::usableCount() const {
    const int n = std::min(wanted_, static_cast<int>(plots_.size()));
    // At least one plot even with no stations, and never more than there are plots or stations.
    return std::max(1, std::min(n, session_.stationCount()));
}

void MultiCurveRow::setVisibleCount(int n) {
    wanted_ = std::clamp(n, 1, std::max(1, static_cast<int>(plots_.size())));
    startRow();
}

std::vector<int> MultiCurveRow::shownStations() const {
    std::vector<int> out;
    for (int i = 0; i < visible_; ++i) out.push_back(plots_[static_cast<std::size_t>(i)]->station());
    return out;
}

void MultiCurveRow::applyOptions() {
    for (int i = 0; i < visible_; ++i) plots_[static_cast<std::size_t>(i)]->applyOptions();
}

void MultiCurveRow::startRow() {
    if (plots_.empty()) return;
    visible_ = usableCount();
    for (int i = 0; i < static_cast<int>(plots_.size()); ++i) {
        TMultiCurvePlot* p = plots_[static_cast<std::size_t>(i)];
        const bool used = i < visible_;
        // A plot of its own (no window around it) is not opened as a window.
        if (!used)
            p->hide();
        else if (p->parentWidget())
            p->show();
        // Showing no station clears the hidden plot, so reusing it later draws its station afresh.
        if (!used && p->station() >= 0) p->ShowStation(-1);
    }
    const int count = session_.stationCount();
    const int current = session_.hasStation(session_.currentStation()) ? session_.currentStation() : 0;
    // Example: current 5, three plots, ten stations gives first = clamp(3, 0, 7) = 3, so stations
    // 3, 4, 5 with plot 2 active; current 0 gives 0, 1, 2 with plot 0 active.
    const int first = std::clamp(current - visible_ + 1, 0, std::max(0, count - visible_));
    std::vector<int> stations;
    // With no stations every shown plot gets -1.
    for (int i = 0; i < visible_; ++i) stations.push_back(count > 0 ? first + i : -1);
    showRow(stations, count > 0 ? current - first : 0);
}

void MultiCurveRow::showRow(const std::vector<int>& stations, int active) {
    active_ = std::clamp(active, 0, std::max(visible_ - 1, 0));
    session_.setActiveMultiCurve(active_);
    for (int i = 0; i < visible_; ++i) {
        TMultiCurvePlot* p = plots_[static_cast<std::size_t>(i)];
        const int s = stations[static_cast<std::size_t>(i)];
        p->setActive(i == active_);
        // Only a plot whose station changed draws again.
        if (p->station() != s) p->ShowStation(s);
    }
}

void MultiCurveRow::currentStationChanged(int, int current) {
    // No plot is shown, so there is nothing to scroll.
    if (visible_ == 0) return;
    const ChartRow row = scrollChartRow(shownStations(), current, session_.stationCount());
    showRow(row.stations, row.active);
}

void MultiCurveRow::profileReplaced() { startRow(); }

}  // namespace telvor::app
