// How far a model can be trusted: the depth of investigation of a 10-layer
// station (20 frequencies; goal under 2 ms, a small fraction of its
// inversion), and both examples inverted station by station without (0) and
// with (1) the escape from local minima, counting the stations it re-runs.
//
//   bench_analysis --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <filesystem>
#include <numeric>

#include "bench/bench_profile.hpp"
#include "core/inversion/invert_stations.hpp"
#include "core/inversion/local_minimum_escape.hpp"
#include "core/session/open_profile.hpp"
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

ProfileData openedField(const char* name) {
    ProfileData p;
    const auto file = std::filesystem::path(__FILE__).parent_path().parent_path() / "examples" / name;
    openProfile(file.string(), p, StartModelSettings{}, {}, 1);
    return p;
}

// range(0): 0 the module/phase example (25 stations), 1 the re/im one (40);
// range(1): escape off or on. Two jobs.
void BM_InvertExampleWithEscape(benchmark::State& state) {
    static const ProfileData examples[2] = {openedField("profile_modphase.tvd"), openedField("profile_reim.tvd")};
    const ProfileData& opened = examples[state.range(0)];
    if (opened.stations.empty()) {
        state.SkipWithError("example not found");
        return;
    }
    std::vector<int> stations(opened.stations.size());
    std::iota(stations.begin(), stations.end(), 0);
    EscapeResult escape;
    for (auto _ : state) {
        ProfileData p = opened;
        invertStations(p, stations, InversionSettings{}, 2);
        if (state.range(1)) escape = escapeLocalMinima(p, stations, InversionSettings{}, 2);
    }
    state.counters["rerun_stations"] = static_cast<double>(escape.stations.size());
    state.counters["rescued"] = escape.rescuedCount();
    state.counters["escape_inversions"] = escape.inversions;
}
BENCHMARK(BM_InvertExampleWithEscape)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace telvor

BENCHMARK_MAIN();
