/*
 * Loads a profile file and computes every station's forward response. openProfile reads into its
 * own ProfileData, prepares the forward model, builds start models for field data only and
 * computes the stations. Only then does it move the result into the caller's profile, so a failed
 * read leaves that profile unchanged. computeStationsWithProgress computes stations in parallel
 * batches, reporting progress between batches.
 */
#include "core/session/open_profile.hpp"

#include <omp.h>

#include <algorithm>
#include <cmath>

#include "core/forward/forward_setup.hpp"
#include "core/forward/station_forward.hpp"

namespace telvor {

namespace {

void markComputed(StationData& s) {
    // Records the parameters and thicknesses the response was computed from.
    s.lastParams = s.params;
    s.lastThick = s.thick;
}

// A station left without a response: nothing calculated, error undefined.
void clearResponse(StationData& s) {
    for (ararofdouble& rows : s.calculated)
        for (arofdouble& row : rows) std::fill(row.begin(), row.end(), MissingValue);
    s.misfit = std::nan("");
}

}  // namespace

bool computeStationsWithProgress(ProfileData& profile, const LoadProgress& progress, int threads) {
    const int count = static_cast<int>(profile.stations.size());
    if (count == 0) return true;
    const ForwardModel& fm = ensureForwardModel(profile);
    const int useThreads = threads > 0 ? threads : omp_get_max_threads();
    // Batches keep the progress callback on this thread and the user
    // interface responsive; every station is computed exactly once.
    const int batch = progress ? std::max(1, 2 * useThreads) : count;
    for (int first = 0; first < count; first += batch) {
        const int end = std::min(count, first + batch);
#pragma omp parallel for schedule(dynamic) num_threads(useThreads)
        for (int i = first; i < end; ++i) {
            ComputeStation(fm, profile.stations[i], true);
            markComputed(profile.stations[i]);
        }
        if (progress) {
            const int percent = static_cast<int>(std::lround(100.0 * end / count));
            if (!progress(percent)) {
                // On a stop, the batches already done keep their responses and the rest are
                // cleared.
                for (int i = end; i < count; ++i) clearResponse(profile.stations[i]);
                return false;
            }
        }
    }
    return true;
}

OpenResult openProfile(OpenMode mode, const std::string& fileName, ProfileData& profile,
                       const StartModelSettings& settings, const LoadProgress& progress, int threads) {
    OpenResult result;
    // In model-only mode the file is read over a copy of the current profile; any other mode
    // starts from an empty one.
    ProfileData loaded = mode == OpenMode::ModelOnly ? profile : ProfileData{};
    const IoResult read = readProfileFile(mode, fileName, loaded, &result.warnings);
    if (!read) {
        result.ok = false;
        result.reason = read.reason;
        return result;
    }
    // Start models read the observed apparent resistivity the forward model derives.
    prepareForwardModel(loaded);
    if (mode == OpenMode::FieldData) buildStartModels(loaded, settings);
    result.stopped = !computeStationsWithProgress(loaded, progress, threads);
    // The profile is replaced even after a stop, keeping the responses computed so far.
    profile = std::move(loaded);
    return result;
}

OpenResult openProfile(const std::string& fileName, ProfileData& profile, const StartModelSettings& settings,
                       const LoadProgress& progress, int threads) {
    // The mode is chosen from the file name.
    return openProfile(openModeFor(fileName), fileName, profile, settings, progress, threads);
}

}  // namespace telvor
