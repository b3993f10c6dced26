#pragma once
// A station whose inversion ended far worse than its neighbours' has most
// likely stopped in a local minimum of its misfit: it is inverted again from
// each neighbour's model and from a smoothed half-space, and the best fit is
// kept when it is better than the station's own.

#include <functional>
#include <vector>

#include "core/inversion/invert_station.hpp"

namespace telvor {

// Stranded: a model error above this factor times the larger of its inverted
// neighbours' errors, and at least this many percentage points above it (a
// station at 0.9 % beside two at 0.3 % fits well enough).
inline constexpr double StrandedErrorFactor = 3.0;
inline constexpr double StrandedErrorMargin = 2.0;

struct EscapeStation {
    int station = 0;
    double errorBefore = 0.0;  // percent, after its first inversion
    double errorAfter = 0.0;   // percent, after the escape
    int starts = 0;            // inversions run for it
    bool rescued = false;      // a new start fitted better and was kept
};

struct EscapeResult {
    std::vector<EscapeStation> stations;  // every stranded station, in profile order
    int inversions = 0;
    int rescuedCount() const;
};

// The stranded stations among `inverted` (profile indices; neighbours count
// only when they are in the list too), judged on the errors as they stand.
std::vector<int> strandedStations(const ProfileData& profile, const std::vector<int>& inverted,
                                  double factor = StrandedErrorFactor);

// Inverts each stranded station again from the models its neighbours have
// now and from a half-space at the geometric mean of its observed apparent
// resistivities (its layers and permittivities kept), each alone without
// the 1.5D window; keeps the best when its model error is lower. Every start
// reads the profile as it was before the escape, so the result does not
// depend on `jobs` (<= 0: all cores). `keepGoing` is polled by the runs.
EscapeResult escapeLocalMinima(ProfileData& profile, const std::vector<int>& inverted,
                               const InversionSettings& settings, int jobs = 0,
                               const std::function<bool()>& keepGoing = {});

}  // namespace telvor
