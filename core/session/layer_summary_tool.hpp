#pragma once
// What the "Layers summarization" window works with: its copy of the current
// station, the parameter and level chosen, and the summary they give. The
// window draws the summary and forwards its controls here.

#include <string_view>

#include "core/editing/layer_summary.hpp"
#include "core/session/session.hpp"

namespace telvor {

class LayerSummaryTool {
public:
    static constexpr double DefaultLevel = 20.0;

    explicit LayerSummaryTool(Session& session) : session_(session) {}

    // Copies the current station and summarizes it (level 20 when still 0).
    void open();
    // A parameter the station does not use falls back to the first.
    void setParameter(int row);
    // Takes a typed level when it is a number from 0 to 100; false otherwise.
    bool setLevelText(std::string_view text);
    // The spin button (1) and the Up/Down keys (10); clamped to 0..100.
    void stepLevel(double delta);
    // Left / Right: another station becomes current and is summarized.
    void stepStation(int delta);
    // Apply (button or Enter): the summary replaces the current station's
    // model, then the window goes on from the applied model.
    bool apply();
    // Cancel: the station's views are shown again without a recompute.
    void close();

    bool canApply() const { return summary_.success; }
    const LayerSummary& summary() const { return summary_; }
    const StationData& copy() const { return copy_; }
    double level() const { return level_; }
    int parameter() const { return parameter_; }

private:
    void takeCurrentStation();
    void summarize();

    Session& session_;
    StationData copy_;
    int parameter_ = -1;
    double level_ = 0.0;
    LayerSummary summary_;
};

}  // namespace telvor
