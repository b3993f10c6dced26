#pragma once
// How deep a station's data see: the depth of investigation of
// Christiansen & Auken (2012, Geophysics 77(4), WB171). The inverted model is
// re-discretised into thin layers, the resistivity sensitivities of its data,
// each divided by the datum's error, are summed over the data per layer and
// accumulated from the bottom up; the depth where the accumulation reaches a
// threshold is the depth of investigation. Works on a copy of the model.

#include <string>
#include <vector>

#include "core/data/profile.hpp"
#include "core/forward/forward_model.hpp"

namespace telvor {

// Thresholds of the accumulated error-weighted sensitivity: the standard
// depth and the shallower, conservative one.
inline constexpr double DoiStandardThreshold = 0.8;
inline constexpr double DoiConservativeThreshold = 1.2;
// The data error assumed for a station that fits better than it: a complex
// error of this fraction of |F| at each frequency (3 % of the module, 0.03
// rad of phase). A station that fits worse uses its model error instead.
inline constexpr double DoiLeastRelativeError = 0.03;
// Thin layers of the re-discretised model, before the split at the model's
// interfaces.
inline constexpr int DoiThinLayers = 30;

struct DepthOfInvestigation {
    bool ok = false;            // false: no layers, no response or no frequencies
    double standard = 0.0;      // metres below the station's model top
    double conservative = 0.0;  // metres below the model top, <= standard
    double gridDepth = 0.0;     // bottom of the thin layers: neither depth exceeds it
    double relativeError = 0.0; // the data error used
};

// The thin layers' thicknesses for a station: the first a fiftieth of the
// larger coil spacing (plus the height), growing geometrically down to the
// deeper of ten such lengths and one and a half skin depths in the model's largest
// resistivity at the lowest frequency (at most fifty such lengths).
arofdouble doiThinLayers(const ForwardModel& fm, const StationData& station);

DepthOfInvestigation depthOfInvestigation(const ForwardModel& fm, const StationData& station);

// "12.5 (8.31)": the standard depth and, in brackets, the conservative one,
// in metres; "*" without a depth.
std::string doiText(const DepthOfInvestigation& doi);

// Every station of the profile (setting up its forward model when needed),
// on all cores (threads <= 0) or on the given number; the results do not
// depend on the number of threads.
std::vector<DepthOfInvestigation> profileDepthsOfInvestigation(ProfileData& profile, int threads = 0);

}  // namespace telvor
