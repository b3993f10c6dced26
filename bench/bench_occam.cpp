// Smooth many-layer inversion speed: one 25-layer, 16-frequency station of a
// noisy three-layer earth with the automatic target (its few-layer run
// included), the 40-station example profile on one and two threads, and the
// example run station after station from the previous station's smooth model.
//
//   bench_occam --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <numeric>

#include "bench/bench_profile.hpp"
#include "core/forward/station_forward.hpp"
#include "core/inversion/invert_stations.hpp"
#include "core/inversion/occam_inversion.hpp"
#include "core/session/profile_inversion.hpp"
#include "core/session/session.hpp"
#include "tests/core/inversion/field_band_profile.hpp"

namespace telvor {
namespace {

// Occam style on 25 layers; a zero target error is the case the file's own comment calls the
// automatic target, whose few-layer run BM_OccamAutomaticTarget times alone.
InversionSettings occamSettings() {
    InversionSettings s;
    s.style = InversionStyle::Occam;
    s.occamLayers = 25;
    s.targetError = 0.0;
    return s;
}

// A function-local static, so the profile is built on the first call only and shared by both
// single-station benchmarks, outside their timed loops.
ProfileData& stationProfile() {
    static ProfileData p = test::fieldBandProfile({test::threeLayerEarth()}, 0.02);
    return p;
}

// Each run starts from the same unchanged station, and the counters describe only the last run.
void BM_OccamStation(benchmark::State& state) {
    ProfileData& p = stationProfile();
    const ForwardModel& fm = ensureForwardModel(p);
    // Copied once here, then copied again into s on every pass, because the inversion writes its
    // model into the station it is given.
    const StationData start = p.stations[0];
    InversionResult last;
    for (auto _ : state) {
        StationData s = start;
        last = InvertStationOccam(fm, s, occamSettings());
        benchmark::DoNotOptimize(s.params[0].data());
    }
    // Counters come from the last iteration's result; every pass does the same work from the same
    // start, so one run stands for all.
    state.counters["iterations"] = last.iterations;
    state.counters["forward"] = last.forwardEvaluations;
    state.counters["sensitivities"] = last.sensitivityEvaluations;
    state.counters["target_pct"] = last.targetError;
    state.counters["error_after_pct"] = last.modelErrorAfter;
}
BENCHMARK(BM_OccamStation)->Unit(benchmark::kMillisecond);

// The target alone: the few-layer run behind the automatic target.
void BM_OccamAutomaticTarget(benchmark::State& state) {
    ProfileData& p = stationProfile();
    const ForwardModel& fm = ensureForwardModel(p);
    int forward = 0;
    for (auto _ : state) {
        // Reset before each call because the count is accumulated through the pointer, so the
        // counter holds one run's forward evaluations.
        forward = 0;
        benchmark::DoNotOptimize(automaticTargetError(fm, p.stations[0], occamSettings(), {false, true, true}, &forward));
    }
    state.counters["forward"] = forward;
}
BENCHMARK(BM_OccamAutomaticTarget)->Unit(benchmark::kMillisecond);

void BM_OccamExampleProfile(benchmark::State& state) {
    const ProfileData& opened = bench::openedExample();
    // openedExample returns an empty profile when the example file is missing, so the benchmark is
    // skipped instead of timing nothing.
    if (opened.stations.empty()) {
        state.SkipWithError("examples/profile_reim.tvd not found");
        return;
    }
    // Every station index, e.g. 0 to 39 for a 40-station profile.
    std::vector<int> stations(opened.stations.size());
    std::iota(stations.begin(), stations.end(), 0);
    const int jobs = static_cast<int>(state.range(0));
    double forward = 0.0, reached = 0.0;
    for (auto _ : state) {
        // A fresh copy on each pass, inside the timed region, because invertStations changes the
        // profile it runs on.
        ProfileData p = opened;
        const std::vector<StationRun> runs = invertStations(p, stations, occamSettings(), jobs);
        forward = 0.0;
        reached = 0.0;
        for (const StationRun& r : runs) {
            forward += r.result.forwardEvaluations;
            // A station counts as reached when its error is at most 0.01 % above its own target,
            // e.g. a target of 2.5 accepts up to 2.50025.
            reached += r.result.modelErrorAfter <= r.result.targetError * 1.0001 ? 1.0 : 0.0;
        }
    }
    state.counters["forward_per_station"] = forward / static_cast<double>(stations.size());
    state.counters["stations_at_target"] = reached;
}
// Real time, since with two jobs the work runs on several threads and the main thread's CPU time
// would not show it.
BENCHMARK(BM_OccamExampleProfile)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// "Previous station model" with a fixed target: each station starts from the
// smooth model before it, the few-layer fits only for a station that misses.
void BM_OccamExamplePrevious(benchmark::State& state) {
    const ProfileData& opened = bench::openedExample();
    if (opened.stations.empty()) {
        state.SkipWithError("examples/profile_reim.tvd not found");
        return;
    }
    // A fixed target of 2.5 replaces the automatic one, and local-minimum escapes are turned off.
    InversionSettings set = occamSettings();
    set.profileStyle = ProfileStyle::PreviousStationModel;
    set.targetError = 2.5;
    set.escapeLocalMinima = false;
    const int last = static_cast<int>(opened.stations.size()) - 1;
    double forward = 0.0, reached = 0.0;
    for (auto _ : state) {
        // Building the session and loading the profile are left out of the timing; only the
        // profile run is measured.
        state.PauseTiming();
        Session session;
        session.replaceProfile(opened);
        state.ResumeTiming();
        const ProfileRunResult run = InvertProfile(session, 0, last, set, 100.0);
        forward = 0.0;
        reached = 0.0;
        for (const ProfileStationRun& r : run.stations) {
            forward += r.result.forwardEvaluations;
            reached += r.result.modelErrorAfter <= r.result.targetError * 1.0001 ? 1.0 : 0.0;
        }
    }
    // last + 1 is the station count.
    state.counters["forward_per_station"] = forward / static_cast<double>(last + 1);
    state.counters["stations_at_target"] = reached;
}
BENCHMARK(BM_OccamExamplePrevious)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace telvor

BENCHMARK_MAIN();
