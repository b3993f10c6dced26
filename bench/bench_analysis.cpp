// How far a model can be trusted: the depth of investigation of a 10-layer
// station (20 frequencies; goal well under its inversion, a few ms at most),
// against the response and the sensitivities of the same model.
//
//   bench_analysis --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "bench/bench_profile.hpp"
#include "core/forward/station_forward.hpp"
#include "core/inversion/depth_of_investigation.hpp"

namespace telvor {
namespace {

ProfileData& sharedProfile() {
    static ProfileData p = [] {
        ProfileData q = bench::benchProfile({.stations = 1, .layers = 10, .spacing = 0.0});
        ComputeStation(q, 0, false);
        StationData& s = q.stations[0];
        for (int k = 1; k <= 2; ++k) s.observed[k][0] = s.calculated[k][0];
        ComputeStation(q, 0, true);
        return q;
    }();
    return p;
}

void BM_DepthOfInvestigation(benchmark::State& state) {
    ProfileData& p = sharedProfile();
    const ForwardModel& fm = ensureForwardModel(p);
    DepthOfInvestigation d;
    for (auto _ : state) {
        d = depthOfInvestigation(fm, p.stations[0]);
        benchmark::DoNotOptimize(d.standard);
    }
}
BENCHMARK(BM_DepthOfInvestigation)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace telvor

BENCHMARK_MAIN();
