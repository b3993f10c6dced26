/*
 * Keeps depths of investigation per station between calls. A profile-level set-up (forward model
 * pointer, header, periods, frequency parameters and station count) resets every entry when it
 * differs. A per-station key, a copy of the inputs a depth depends on, decides which stations are
 * computed again. update recomputes the stale stations in parallel and then records their keys;
 * station does the same for one index.
 */
#include "core/inversion/doi_cache.hpp"

#include <cmath>

#include <omp.h>

#include "core/forward/station_forward.hpp"

namespace telvor {

DoiCache::Key DoiCache::keyOf(const StationData& s) {
    return {s.params, s.thick, s.paramPresent, s.dataPresent, s.weights, s.misfit};
}

bool DoiCache::sameSetup(const ProfileData& profile) const {
    // Comparing the pointer catches a replaced forward model even when the periods are equal. A
    // change in station count resets every station.
    return forward_ == profile.forward.get() && header_ == profile.header && periods_ == profile.periods &&
           freqParams_ == profile.freqParams && keys_.size() == profile.stations.size();
}

void DoiCache::keepSetup(const ProfileData& profile) {
    forward_ = profile.forward.get();
    header_ = profile.header;
    periods_ = profile.periods;
    freqParams_ = profile.freqParams;
}

bool DoiCache::stale(const ProfileData& profile, std::size_t i) const {
    // A station not computed since the last reset is always stale.
    if (!known_[i]) return true;
    // Field by field without a copy: every edit checks every station.
    const Key& k = keys_[i];
    const StationData& s = profile.stations[i];
    return !(k.params == s.params && k.thick == s.thick && k.paramPresent == s.paramPresent &&
             k.dataPresent == s.dataPresent && k.weights == s.weights &&
             (k.misfit == s.misfit || (std::isnan(k.misfit) && std::isnan(s.misfit))));
}

void DoiCache::clear() {
    forward_ = nullptr;
    header_.clear();
    periods_.clear();
    freqParams_.clear();
    keys_.clear();
    known_.clear();
    depths_.clear();
}

const std::vector<DepthOfInvestigation>& DoiCache::update(ProfileData& profile) {
    computed_ = 0;
    const std::size_t n = profile.stations.size();
    if (profile.periods.empty()) {
        // Nothing to see with: no forward model is set up for it.
        clear();
        depths_.assign(n, {});
        return depths_;
    }
    const ForwardModel& fm = ensureForwardModel(profile);
    if (!sameSetup(profile)) {
        keepSetup(profile);
        keys_.assign(n, {});
        known_.assign(n, false);
        depths_.assign(n, {});
    }
    std::vector<int> todo;
    for (std::size_t i = 0; i < n; ++i)
        if (stale(profile, i)) todo.push_back(static_cast<int>(i));
    const int count = static_cast<int>(todo.size());
#pragma omp parallel for schedule(dynamic) if (count > 1)
    for (int t = 0; t < count; ++t) {
        const std::size_t i = static_cast<std::size_t>(todo[static_cast<std::size_t>(t)]);
        depths_[i] = depthOfInvestigation(fm, profile.stations[i]);
    }
    for (int i : todo) {
        keys_[static_cast<std::size_t>(i)] = keyOf(profile.stations[static_cast<std::size_t>(i)]);
        known_[static_cast<std::size_t>(i)] = true;
    }
    computed_ = count;
    return depths_;
}

DepthOfInvestigation DoiCache::station(ProfileData& profile, int index) {
    computed_ = 0;
    // An index out of range or a profile without periods returns an empty depth and leaves the
    // cache untouched.
    if (index < 0 || static_cast<std::size_t>(index) >= profile.stations.size() || profile.periods.empty()) return {};
    const ForwardModel& fm = ensureForwardModel(profile);
    const std::size_t n = profile.stations.size(), i = static_cast<std::size_t>(index);
    if (!sameSetup(profile)) {
        keepSetup(profile);
        keys_.assign(n, {});
        known_.assign(n, false);
        depths_.assign(n, {});
    }
    if (stale(profile, i)) {
        depths_[i] = depthOfInvestigation(fm, profile.stations[i]);
        keys_[i] = keyOf(profile.stations[i]);
        known_[i] = true;
        computed_ = 1;
    }
    return depths_[i];
}

}  // namespace telvor
