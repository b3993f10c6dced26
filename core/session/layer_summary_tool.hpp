#pragma once
// What the "Layers summarization" window works with: its copy of the current
// station, the parameter and level chosen, and the summary they give. The
// window draws the summary and forwards its controls here. While open it
// follows the session, so the preview is always of the current station's
// model and Apply only ever replaces the station it previewed.

#include <string_view>

#include "core/editing/layer_summary.hpp"
#include "core/session/session.hpp"

namespace telvor {

class LayerSummaryTool : public SessionObserver {
public:
    static constexpr double DefaultLevel = 20.0;

    explicit LayerSummaryTool(Session& session) : session_(session) {}
    ~LayerSummaryTool() override;
    LayerSummaryTool(const LayerSummaryTool&) = delete;
    LayerSummaryTool& operator=(const LayerSummaryTool&) = delete;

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

    bool isOpen() const { return open_; }
    // The station the preview shows; -1 when there is none.
    int station() const { return station_; }

    bool canApply() const { return summary_.success; }
    const LayerSummary& summary() const { return summary_; }
    const StationData& copy() const { return copy_; }
    double level() const { return level_; }
    int parameter() const { return parameter_; }

    void currentStationChanged(int previous, int current) override;
    void stationModelChanged(const StationRefresh& refresh) override;
    void profileReplaced() override;

private:
    void takeCurrentStation();
    void summarize();

    Session& session_;
    bool open_ = false;
    int station_ = -1;
    StationData copy_;
    int parameter_ = -1;
    double level_ = 0.0;
    LayerSummary summary_;
};

}  // namespace telvor
