/*
 * Turns a station's layered model into stored calculated curves and a model error. ComputeStation
 * runs StationResponse under a forward model and writes components 1 and 2 and their apparent
 * resistivity into row 0 of calculated kinds 1, 2 and 0; ModelError then compares those rows with
 * the observed values. The forward model is shared by all stations and is set up by
 * ensureForwardModel before any station is computed. computeAllStations sets it up once, outside
 * the parallel loop, and each iteration then writes only to its own station.
 */
#include "core/forward/station_forward.hpp"

#include <omp.h>

#include <algorithm>
#include <cmath>

#include "core/forward/apparent_resistivity.hpp"
#include "core/forward/station_response.hpp"
#include "core/util/text.hpp"

namespace telvor {

namespace {

// Existing values are kept, new slots are filled with MissingValue and extra ones are trimmed, so
// the row has exactly one slot per frequency.
arofdouble& calculatedRow(StationData& s, int kind, std::size_t n) {
    ararofdouble& rows = s.calculated[kind];
    if (rows.empty()) rows.emplace_back();
    rows[0].resize(n, MissingValue);
    return rows[0];
}

// Relative misfit of one value in [0, 1]; equal values (zeros included) fit.
double relativeMisfit(double calculated, double observed) {
    const double a = std::fabs(calculated), b = std::fabs(observed);
    if (a == b) return 0.0;
    // A NaN or infinite calculated value counts as the worst fit.
    if (!std::isfinite(a)) return 1.0;
    // E.g. calculated 2 against observed 4 gives 1 - 2/4 = 0.5; a zero against a nonzero value
    // gives 1.
    return 1.0 - std::min(a, b) / std::max(a, b);
}

}  // namespace

arofcomplex ComputeStation(const ForwardModel& fm, StationData& station, bool refreshError) {
    StationResponseResult r = StationResponse(fm, station.params[0], station.params[1], station.thick);
    const std::size_t n = r.F.size();
    arofdouble& c1 = calculatedRow(station, 1, n);
    arofdouble& c2 = calculatedRow(station, 2, n);
    arofdouble& ra = calculatedRow(station, 0, n);
    for (std::size_t f = 0; f < n; ++f) {
        c1[f] = r.component1[f];
        c2[f] = r.component2[f];
        ra[f] = ApparentResistivity(fm, c1[f], c2[f], static_cast<int>(f));
    }
    // Must come after the rows are filled, since ModelError reads them.
    if (refreshError) ModelError(station);
    return std::move(r.F);
}

const ForwardModel& ensureForwardModel(ProfileData& profile) {
    if (!profile.forward || profile.forwardSetupNeeded || !profile.forward->matches(profile)) {
        profile.forward = BuildApparentResistivityTable(profile);
        // Clearing the flag means later calls rebuild only when the model no longer matches the
        // profile.
        profile.forwardSetupNeeded = false;
    }
    return *profile.forward;
}

arofcomplex ComputeStation(ProfileData& profile, int stationIndex, bool refreshError) {
    // An out-of-range index returns an empty response and does not touch the profile or its
    // forward model.
    if (stationIndex < 0 || static_cast<std::size_t>(stationIndex) >= profile.stations.size()) return {};
    const ForwardModel& fm = ensureForwardModel(profile);
    return ComputeStation(fm, profile.stations[stationIndex], refreshError);
}

void computeAllStations(ProfileData& profile, bool refreshError, int threads) {
    // Set up before the parallel loop so that no thread builds the shared model; dynamic
    // scheduling spreads stations of unequal cost.
    const ForwardModel& fm = ensureForwardModel(profile);
    const int n = static_cast<int>(profile.stations.size());
    const int useThreads = threads > 0 ? threads : omp_get_max_threads();
#pragma omp parallel for schedule(dynamic) num_threads(useThreads)
    for (int i = 0; i < n; ++i) ComputeStation(fm, profile.stations[i], refreshError);
}

double ModelError(StationData& station) {
    double sum = 0.0;
    int n = 0;
    for (int j = 0; j < DataKindCount; ++j) {
        if (!station.dataPresent[j]) continue;
        const ararofdouble& obs = station.observed[j];
        for (std::size_t k = 0; k < obs.size(); ++k) {
            const arofdouble* calc = k < station.calculated[j].size() ? &station.calculated[j][k] : nullptr;
            const arofdouble* w = k < station.weights[j].size() ? &station.weights[j][k] : nullptr;
            for (std::size_t l = 0; l < obs[k].size(); ++l) {
                const double o = obs[k][l];
                if (isMissing(o) || std::isnan(o)) continue;
                const double c = calc && l < calc->size() ? (*calc)[l] : MissingValue;
                // A missing weight counts as 1, and a missing calculated value is compared as
                // MissingValue. Misfits 0.5 at weight 1 and 0.2 at weight 0 give 100 * 0.5 / 2 =
                // 25.
                const double weight = w && l < w->size() ? (*w)[l] : 1.0;
                sum += relativeMisfit(c, o) * weight;
                ++n;  // a value counts whatever its weight
            }
        }
    }
    station.misfit = n > 0 ? 100.0 * sum / n : std::nan("");
    return station.misfit;
}

std::string modelErrorText(double misfit) {
    if (!std::isfinite(misfit)) return "*";
    return formatNumber(2, true, misfit);
}

}  // namespace telvor
