#include "core/session/layer_summary_tool.hpp"

#include <algorithm>

#include "core/util/text.hpp"

namespace telvor {

void LayerSummaryTool::takeCurrentStation() {
    const int s = session_.currentStation();
    copy_ = session_.hasStation(s) ? session_.profile().stations[static_cast<std::size_t>(s)] : StationData{};
}

void LayerSummaryTool::summarize() {
    summary_ = Summarize(copy_, parameter_, level_, session_.settings());
}

void LayerSummaryTool::open() {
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
    if (!session_.ApplySummary(summary_)) return false;
    // Go on from the applied model, so a second Apply does not start again
    // from the model before the first.
    takeCurrentStation();
    summarize();
    return true;
}

void LayerSummaryTool::close() {
    session_.RefreshStation(session_.currentStation(), true, false, true, false);
}

}  // namespace telvor
