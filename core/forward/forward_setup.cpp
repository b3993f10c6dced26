/*
 * Rebuilds the profile's forward model, clears the set-up flag, then recomputes every station's
 * apparent resistivity at each period from its observed rows 1 and 2.
 */
#include "core/forward/forward_setup.hpp"

#include "core/forward/apparent_resistivity.hpp"
#include "core/forward/forward_model.hpp"

namespace telvor {

namespace {
// Row 0 of a station's observed block at frequency f; an empty block or a too-short row gives
// MissingValue, which passes on to ApparentResistivity.
double valueAt(const ararofdouble& rows, std::size_t f) {
    return !rows.empty() && f < rows[0].size() ? rows[0][f] : MissingValue;
}
}  // namespace

void prepareForwardModel(ProfileData& profile) {
    // A load always designs afresh: the weights belong to this profile's spacings.
    profile.forward = BuildApparentResistivityTable(profile);
    profile.forwardSetupNeeded = false;
    const ForwardModel& fm = *profile.forward;
    const std::size_t n = profile.periods.size();
    for (StationData& s : profile.stations) {
        ararofdouble& ra = s.observed[0];
        if (ra.empty()) ra.emplace_back();
        ra[0].assign(n, MissingValue);
        for (std::size_t f = 0; f < n; ++f)
            ra[0][f] = ApparentResistivity(fm, valueAt(s.observed[1], f), valueAt(s.observed[2], f),
                                           static_cast<int>(f));
    }
}

}  // namespace telvor
