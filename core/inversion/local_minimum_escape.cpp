/*
 * Tries to pull stations whose error stands out above their inverted neighbours' out of a poor
 * fit. For each such station it inverts several independent starts from a snapshot of the profile:
 * each adjacent station's layered model and a half-space start. The starts run on a thread pool
 * sharing one forward model, stop flag and work counter. Afterwards each station takes its best
 * start only when it fits strictly better than its current model.
 */
#include "core/inversion/local_minimum_escape.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>
#include <thread>

#include "core/forward/station_forward.hpp"

namespace telvor {

namespace {

// Treats the missing-value marker like an infinity, so such errors never count.
bool finiteError(double e) { return std::isfinite(e) && !isMissing(e); }

// The station with the neighbour's layered model: values, thicknesses and
// their attributes; its own position, data and top.
StationData withModelOf(const StationData& station, const StationData& neighbour) {
    // Copies everything, then overwrites the layered model fields, so position, data and top stay
    // the station's own.
    StationData s = station;
    s.params = neighbour.params;
    s.paramPresent = neighbour.paramPresent;
    s.thick = neighbour.thick;
    s.bounds = neighbour.bounds;
    s.thickBounds = neighbour.thickBounds;
    s.depthBounds = neighbour.depthBounds;
    s.fixed = neighbour.fixed;
    s.thickFixed = neighbour.thickFixed;
    s.depthFixed = neighbour.depthFixed;
    s.limits = neighbour.limits;
    s.thickLimits = neighbour.thickLimits;
    s.depthLimits = neighbour.depthLimits;
    DepthsFromThicknesses(s);
    return s;
}

// Every free resistivity at the geometric mean of the observed apparent
// resistivities (of the model's resistivities when there are none).
StationData halfSpaceStart(const StationData& station) {
    StationData s = station;
    double sum = 0.0;
    int n = 0;
    // Logs are averaged, so the mean is geometric: 10 and 1000 give exp((ln 10 + ln 1000) / 2) =
    // 100.
    if (!s.observed[0].empty())
        for (double r : s.observed[0][0])
            if (!isMissing(r) && std::isfinite(r) && r > 0.0) sum += std::log(r), ++n;
    if (n == 0)
        for (double r : s.params[0])
            if (std::isfinite(r) && r > 0.0) sum += std::log(r), ++n;
    // Without any usable positive value the model is returned unchanged.
    if (n == 0) return s;
    const double rho = std::exp(sum / n);
    for (std::size_t l = 0; l < s.params[0].size(); ++l)
        if (l >= s.fixed[0].size() || !s.fixed[0][l]) s.params[0][l] = rho;
    return s;
}

}  // namespace

int EscapeResult::rescuedCount() const {
    return static_cast<int>(std::count_if(stations.begin(), stations.end(), [](const EscapeStation& s) { return s.rescued; }));
}

std::vector<int> strandedStations(const ProfileData& profile, const std::vector<int>& inverted, double factor) {
    // The set sorts and removes duplicates, and limits neighbours to stations that were inverted
    // too.
    const std::set<int> in(inverted.begin(), inverted.end());
    const int count = static_cast<int>(profile.stations.size());
    std::vector<int> out;
    for (int i : in) {
        if (i < 0 || i >= count) continue;
        const double e = profile.stations[static_cast<std::size_t>(i)].misfit;
        if (!finiteError(e)) continue;
        double neighbours = -1.0;
        for (int j : {i - 1, i + 1}) {
            if (!in.count(j) || j < 0 || j >= count) continue;
            const double ej = profile.stations[static_cast<std::size_t>(j)].misfit;
            if (finiteError(ej)) neighbours = std::max(neighbours, ej);
        }
        // Both tests must hold against the larger neighbour error: with factor 2 and neighbours 3
        // and 5, an error of 12 passes the ratio (12 > 10) and must also exceed 5 plus the margin.
        if (neighbours >= 0.0 && e > factor * neighbours && e > neighbours + StrandedErrorMargin) out.push_back(i);
    }
    return out;
}

EscapeResult escapeLocalMinima(ProfileData& profile, const std::vector<int>& inverted,
                               const InversionSettings& settings, int jobs, const std::function<bool()>& keepGoing) {
    EscapeResult result;
    const std::vector<int> stranded = strandedStations(profile, inverted);
    if (stranded.empty()) return result;
    const ForwardModel& fm = ensureForwardModel(profile);
    // Starts are built from this snapshot, so neighbours' models are the ones before any station
    // is rescued.
    const std::vector<StationData> before = profile.stations;
    const int count = static_cast<int>(before.size());
    InversionSettings set = settings;
    // Each start is a lone-station run.
    set.lateral.enable = false;

    // Every start of every stranded station, inverted independently.
    struct Start {
        int owner;  // index into `stranded`
        StationData model;
        InversionResult run;
    };
    std::vector<Start> starts;
    for (std::size_t k = 0; k < stranded.size(); ++k) {
        const int i = stranded[k];
        const StationData& s = before[static_cast<std::size_t>(i)];
        for (int j : {i - 1, i + 1})
            if (j >= 0 && j < count && before[static_cast<std::size_t>(j)].layerCount() > 0)
                starts.push_back({static_cast<int>(k), withModelOf(s, before[static_cast<std::size_t>(j)]), {}});
        starts.push_back({static_cast<int>(k), halfSpaceStart(s), {}});
    }
    std::atomic<bool> stop{false};
    InversionCallbacks callbacks;
    callbacks.progress = [&](const InversionProgress&) {
        if (keepGoing && !keepGoing()) stop = true;
        return !stop.load();
    };
    std::atomic<std::size_t> next{0};
    auto worker = [&]() {
        for (std::size_t n = next++; n < starts.size(); n = next++) {
            if (stop) continue;
            // Each start is evaluated by ComputeStation before its inversion; each thread works on
            // its own start, so starts share no model data.
            ComputeStation(fm, starts[n].model, true);
            starts[n].run = InvertStation(fm, starts[n].model, set, callbacks);
        }
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int threads = std::min(jobs > 0 ? jobs : static_cast<int>(cores), static_cast<int>(starts.size()));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool) t.join();

    // The best start of each station, the first of equals in start order.
    for (std::size_t k = 0; k < stranded.size(); ++k) {
        StationData& s = profile.stations[static_cast<std::size_t>(stranded[k])];
        EscapeStation e;
        e.station = stranded[k];
        e.errorBefore = s.misfit;
        const Start* best = nullptr;
        for (const Start& st : starts) {
            // Starts skipped by a stop, or runs that did not invert, neither count nor compete.
            if (st.owner != static_cast<int>(k) || !st.run.inverted) continue;
            ++e.starts;
            // Strict less-than keeps the first of equal misfits in start order.
            if (finiteError(st.model.misfit) && (!best || st.model.misfit < best->model.misfit)) best = &st;
        }
        // The station is replaced, as a whole, only when the best start beats its current misfit
        // strictly; otherwise errorAfter equals errorBefore.
        if (best && best->model.misfit < s.misfit) {
            s = best->model;
            e.rescued = true;
        }
        e.errorAfter = s.misfit;
        // Counts every start that inverted, rescued or not.
        result.inversions += e.starts;
        result.stations.push_back(e);
    }
    return result;
}

}  // namespace telvor
