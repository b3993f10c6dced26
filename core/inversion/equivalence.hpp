#pragma once
// Models that fit a station's data about as well as its own: each free value
// of one parameter kind, and each free thickness, is stepped away from the
// model in factors of 1.1 while the rest is inverted again, for as long as the
// model error stays within a threshold. Works on a copy: the station is left
// exactly as it was.

#include <functional>
#include <vector>

#include "core/data/profile.hpp"
#include "core/forward/forward_model.hpp"
#include "core/inversion/inversion_settings.hpp"

namespace telvor {

inline constexpr int EquivalenceSteps = 5;
inline constexpr double EquivalenceFactor = 1.1;

struct EquivalentModel {
    int steppedKind = 0;  // the value held: 0 resistivity, 1 permittivity, 2 thickness
    int steppedLayer = 0;
    int step = 0;         // +1 .. +5 upwards, -1 .. -5 downwards
    arofdouble values;    // the analysed parameter per layer
    arofdouble thick;
    double error = 0.0;   // model error, percent
};

struct EquivalenceResult {
    double modelError = 0.0;  // of the station's own model
    std::vector<EquivalentModel> models;
    bool stopped = false;
};

// For parameter kind `kind` (0 resistivity, 1 permittivity) and threshold
// `threshold` (percent). The inversions run with `settings` but the style
// "Standart", 5 iterations and no 1.5D window. A step that leaves the error
// above the threshold ends its direction; every direction starts from the
// station's own model. A station whose own error is above the threshold has
// no equivalent models. `keepGoing` is polled between inversions (and by
// them); false stops with what was found.
EquivalenceResult EquivalentModels(const ForwardModel& fm, const StationData& station, int kind, double threshold,
                                   const InversionSettings& settings, const std::function<bool()>& keepGoing = {});

// The same for a station of a profile.
EquivalenceResult EquivalentModels(ProfileData& profile, int station, int kind, double threshold,
                                   const InversionSettings& settings, const std::function<bool()>& keepGoing = {});

}  // namespace telvor
