/*
 * Runs single-station inversions of a list of profile stations on a pool of threads that share one
 * forward model, one stop flag and one work counter. Each worker takes the next list position from
 * the counter, inverts that station in place and reports it, until the list is exhausted. A stop
 * from the poll makes the remaining positions pass unrun, and their before-errors are filled in
 * afterwards.
 */
#include "core/inversion/invert_stations.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "core/forward/station_forward.hpp"

namespace telvor {

std::vector<StationRun> invertStations(ProfileData& profile, const std::vector<int>& stations,
                                       const InversionSettings& settings, int jobs,
                                       const std::function<bool()>& keepGoing,
                                       const std::function<void(int station)>& stationDone) {
    std::vector<StationRun> runs(stations.size());
    if (stations.empty()) return runs;
    // Set up once, before any thread starts, so all runs read the same forward model.
    const ForwardModel& fm = ensureForwardModel(profile);
    const int count = static_cast<int>(profile.stations.size());
    std::atomic<bool> stop{false};
    std::mutex doneMutex;
    InversionCallbacks callbacks;
    callbacks.progress = [&](const InversionProgress&) {
        // Once any run sees `keepGoing` fail, the flag stays set, so every later poll in every
        // thread also stops.
        if (keepGoing && !keepGoing()) stop = true;
        return !stop.load();
    };
    std::atomic<std::size_t> next{0};
    auto worker = [&]() {
        // Each thread claims a distinct position; a skipped position still advances the counter,
        // so a stop drains the list without running it.
        for (std::size_t i = next++; i < stations.size(); i = next++) {
            const int index = stations[i];
            if (stop || index < 0 || index >= count) continue;
            StationData& s = profile.stations[static_cast<std::size_t>(index)];
            runs[i].modelErrorBefore = s.misfit;
            // The forward-model overload has no profile, so no 1.5D neighbours join the run.
            runs[i].result = InvertStation(fm, s, settings, callbacks);
            runs[i].done = true;
            if (stationDone) {
                std::lock_guard lock(doneMutex);
                stationDone(index);
            }
        }
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // At most one thread per listed station; the calling thread is one of them, so the pool gets
    // one fewer.
    const int threads = std::min(jobs > 0 ? jobs : static_cast<int>(cores), static_cast<int>(stations.size()));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool) t.join();
    // Stations never run still report their current misfit, so every in-range entry has a
    // before-error.
    for (std::size_t i = 0; i < stations.size(); ++i)
        if (!runs[i].done && stations[i] >= 0 && stations[i] < count)
            runs[i].modelErrorBefore = profile.stations[static_cast<std::size_t>(stations[i])].misfit;
    return runs;
}

}  // namespace telvor
