#include "core/session/layer_summary_tool.hpp"

#include <algorithm>

#include "core/util/text.hpp"

namespace telvor {

LayerSummaryTool::~LayerSummaryTool() { session_.removeObserver(this); }

void LayerSummaryTool::takeCurrentStation() {
    const int s = session_.currentStation();
    station_ = session_.hasStation(s) ? s : -1;
    copy_ = station_ >= 0 ? session_.profile().stations[static_cast<std::size_t>(s)] : StationData{};
}

void LayerSummaryTool::summarize() {
    summary_ = Summarize(copy_, parameter_, level_, session_.settings());
}

void LayerSummaryTool::open() {
    session_.addObserver(this);
    open_ = true;
    takeCurrentStation();
    if (parameter_ < 0) parameter_ = 0;
    if (level_ == 0.0) level_ = DefaultLevel;
    summarize();
}

void LayerSummaryTool::setParameter(int row) {
    parameter_ = row >= 0 && row < ParamKindCount && copy_.paramPresent[row] ? row : 0;
    summarize();
}

bool LayerSummaryTool::setLevelText(std::string_view text) {
    const double v = parseNumber(trimmed(text));
    if (v == MissingValue || v < 0.0 || v > SummaryMaxLevel) return false;
    level_ = v;
    summarize();
    return true;
}

void LayerSummaryTool::stepLevel(double delta) {
    level_ = std::clamp(level_ + delta, 0.0, SummaryMaxLevel);
    summarize();
}

void LayerSummaryTool::stepStation(int delta) {
    session_.SelectStation(session_.currentStation() + delta);
    takeCurrentStation();
    summarize();
}

bool LayerSummaryTool::apply() {
    // The summary was made from station_'s model; never lay it on another.
    if (station_ < 0 || station_ != session_.currentStation()) return false;
    const LayerSummary summary = summary_;  // the refresh below retakes summary_
    if (!session_.ApplySummary(summary)) return false;
    // Go on from the applied model, so a second Apply does not start again
    // from the model before the first.
    takeCurrentStation();
    summarize();
    return true;
}

void LayerSummaryTool::close() {
    session_.removeObserver(this);
    open_ = false;
    session_.RefreshStation(session_.currentStation(), true, false, true, false);
}

void LayerSummaryTool::currentStationChanged(int, int) {
    takeCurrentStation();
    summarize();
}

void LayerSummaryTool::stationModelChanged(const StationRefresh& refresh) {
    // An edit elsewhere (table, chart, undo) makes the preview stale.
    if (refresh.station != station_) return;
    takeCurrentStation();
    summarize();
}

void LayerSummaryTool::profileReplaced() {
    takeCurrentStation();
    summarize();
}

}  // namespace telvor
