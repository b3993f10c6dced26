#pragma once
// The step every model change ends with: compute a station's response, store
// its calculated curves and, when asked, its model error.

#include <memory>
#include <string>

#include "core/forward/forward_model.hpp"

namespace telvor {

// Computes the response of the station's model, stores components 1 and 2
// and their apparent resistivity in row 0 of `calculated`, and with
// `refreshError` the model error in `misfit`. Returns F(f) for the caller
// that needs it (the sensitivities). Safe to call for different stations
// from several threads at once.
arofcomplex ComputeStation(const ForwardModel& fm, StationData& station, bool refreshError);

// The same for a station of a profile, setting up the profile's forward
// model first if it is missing or no longer matches the profile.
arofcomplex ComputeStation(ProfileData& profile, int stationIndex, bool refreshError);

// Every station of the profile, on all cores (threads <= 0) or on the given
// number of threads; the results do not depend on the number of threads.
void computeAllStations(ProfileData& profile, bool refreshError, int threads = 0);

// Mean relative misfit in percent over every present observed value (kinds
// whose dataPresent flag is set), each weighted; NaN when nothing is present.
// Stored in `misfit`.
double ModelError(StationData& station);

// The model error as shown to the user: "*" when undefined.
std::string modelErrorText(double misfit);

// The profile's forward model, built (and the filter designed) when it is
// missing, when the profile was reloaded, or when its set-up changed.
const ForwardModel& ensureForwardModel(ProfileData& profile);

}  // namespace telvor
