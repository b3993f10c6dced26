#pragma once
// What views hear from the session. Every method has an empty default, so a
// view overrides only what it shows.

#include <string>

#include "core/data/profile.hpp"

namespace telvor {

// Main status bar panels the session writes.
inline constexpr int StatusPanelModelError = 3;
inline constexpr int StatusPanelStation = 5;

// One element went through the change path.
struct LayerChange {
    int station = -1;
    int row = 0;  // parameter row, also for thickness and depth changes
    EditMode mode = EditMode::WNone;
    int layer = 0;
    // False when the value was refused: the table shows the stored value again.
    bool accepted = false;
};

// A whole station's model must be shown again.
struct StationRefresh {
    int station = -1;
    bool refreshAll = true;  // the table refills when it shows the station
    bool rebuild = true;     // charts rebuild their staircase points
    bool rescale = true;     // charts rescale their axes
};

class SessionObserver {
public:
    virtual ~SessionObserver() = default;

    virtual void layerChanged(const LayerChange&) {}
    virtual void stationModelChanged(const StationRefresh&) {}
    // The calculated curves of the station are new.
    virtual void stationRecomputed(int /*station*/) {}
    virtual void currentStationChanged(int /*previous*/, int /*current*/) {}
    // The current parameter row or layer moved (the layer marker follows).
    virtual void currentLayerChanged(int /*row*/, int /*layer*/) {}
    virtual void profileReplaced() {}
    virtual void misfitToShow(int /*station*/, double /*misfit*/) {}
    virtual void statusText(int /*panel*/, const std::string& /*text*/) {}
};

}  // namespace telvor
