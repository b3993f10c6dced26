#pragma once
// Independent single-station inversions of many stations on several threads,
// each from its own model, for batch use.

#include <functional>
#include <vector>

#include "core/inversion/invert_station.hpp"

namespace telvor {

struct StationRun {
    bool done = false;            // false: not started because the run was stopped
    double modelErrorBefore = 0.0;  // the station's misfit when its run started
    InversionResult result;
};

// Inverts the listed stations with `jobs` threads (<= 0: all cores). Each
// station depends only on its own data and model, so the results do not
// depend on `jobs`. `keepGoing` is polled by every run (from any thread) and
// stops them all when it returns false; `stationDone` is called (from the
// thread that ran it, one call at a time) with the station's index.
std::vector<StationRun> invertStations(ProfileData& profile, const std::vector<int>& stations,
                                       const InversionSettings& settings, int jobs,
                                       const std::function<bool()>& keepGoing = {},
                                       const std::function<void(int station)>& stationDone = {});

}  // namespace telvor
