// Inversion speed: sensitivities against one station response (10 layers, 20
// frequencies), one full inversion of such a station, and the 40-station
// example profile inverted on one and on two threads.
//
//   bench_inversion --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <numeric>

#include "bench/bench_profile.hpp"
#include "core/forward/sensitivities.hpp"
#include "core/forward/station_forward.hpp"
#include "core/forward/station_response.hpp"
#include "core/inversion/invert_stations.hpp"
#include "core/session/open_profile.hpp"

namespace telvor {
namespace {

using bench::FrequencyCount;
constexpr int Layers = 10;

// Ground set-up, 100 kHz .. 100 Hz, and one station over a 10-layer earth
// whose observations are its own response.
ProfileData benchProfile() {
    ProfileData p = bench::benchProfile({.stations = 1, .layers = Layers, .spacing = 0.0, .fixPermittivity = true});
    ComputeStation(p, 0, false);
    StationData& s = p.stations[0];
    for (int k = 1; k <= 2; ++k) s.observed[k][0] = s.calculated[k][0];
    return p;
}

ProfileData& sharedProfile() {
    static ProfileData p = benchProfile();
    return p;
}

void BM_StationResponse(benchmark::State& state) {
    ProfileData& p = sharedProfile();
    const StationData& s = p.stations[0];
    const ForwardModel& fm = ensureForwardModel(p);
    for (auto _ : state) benchmark::DoNotOptimize(StationResponse(fm, s.params[0], s.params[1], s.thick));
}
BENCHMARK(BM_StationResponse)->Unit(benchmark::kMicrosecond);

// Every derivative of the station, given its response.
void BM_StationSensitivities(benchmark::State& state) {
    ProfileData& p = sharedProfile();
    const StationData& s = p.stations[0];
    const ForwardModel& fm = ensureForwardModel(p);
    const arofcomplex F = StationResponse(fm, s.params[0], s.params[1], s.thick).F;
    for (auto _ : state) benchmark::DoNotOptimize(StationSensitivities(fm, s.params[0], s.params[1], s.thick, F));
}
BENCHMARK(BM_StationSensitivities)->Unit(benchmark::kMicrosecond);

// One inversion of 50 iterations from a model a factor 2 off in every value.
void BM_InvertStation(benchmark::State& state) {
    ProfileData& p = sharedProfile();
    const ForwardModel& fm = ensureForwardModel(p);
    StationData start = p.stations[0];
    for (std::size_t l = 0; l < start.params[0].size(); ++l) start.params[0][l] *= l % 2 ? 2.0 : 0.5;
    for (double& h : start.thick) h *= 1.5;
    DepthsFromThicknesses(start);
    InversionSettings settings;
    settings.iterations = 50;
    settings.reductionLevel = 1e-5;  // the smallest the setup takes
    InversionResult last;
    for (auto _ : state) {
        StationData s = start;
        last = InvertStation(fm, s, settings);
        benchmark::DoNotOptimize(s.params[0].data());
    }
    state.counters["iterations"] = last.iterations;
    state.counters["forward"] = last.forwardEvaluations;
    state.counters["sensitivities"] = last.sensitivityEvaluations;
    state.counters["error_after_pct"] = last.modelErrorAfter;
}
BENCHMARK(BM_InvertStation)->Unit(benchmark::kMillisecond);

// The re/im example profile as `invert --jobs N` does it, start models built.
void BM_InvertExampleProfile(benchmark::State& state) {
    const ProfileData& opened = bench::openedExample();
    if (opened.stations.empty()) {
        state.SkipWithError("examples/profile_reim.tvd not found");
        return;
    }
    std::vector<int> stations(opened.stations.size());
    std::iota(stations.begin(), stations.end(), 0);
    const int jobs = static_cast<int>(state.range(0));
    double forward = 0.0;
    for (auto _ : state) {
        ProfileData p = opened;
        const std::vector<StationRun> runs = invertStations(p, stations, InversionSettings{}, jobs);
        forward = 0.0;
        for (const StationRun& r : runs) forward += r.result.forwardEvaluations;
    }
    state.counters["forward_per_station"] = forward / static_cast<double>(stations.size());
}
BENCHMARK(BM_InvertExampleProfile)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace telvor

BENCHMARK_MAIN();
