// Profile and 1.5D inversion speed: one 10-layer station inverted alone and
// with a 1.5D window of 1 and 2 neighbours on each side (the ratio of the
// two is the cost of the window in single-station inversions), and the
// 40-station example profile run station after station with the "Previous
// station model" style and with the 1.5D window of 1.
//
//   bench_profile_inversion --benchmark_repetitions=3 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "bench/bench_profile.hpp"
#include "core/forward/station_forward.hpp"
#include "core/session/open_profile.hpp"
#include "core/session/profile_inversion.hpp"
#include "core/session/session.hpp"

namespace telvor {
namespace {

using bench::FrequencyCount;
constexpr int Layers = 10;
constexpr int Stations = 5;  // the middle one has two neighbours on each side
constexpr int Middle = Stations / 2;

// Five stations over slowly changing 10-layer earths whose observations are
// their own responses; each then starts a factor 2 off in every value.
ProfileData benchProfile() {
    ProfileData p = bench::benchProfile({.stations = Stations,
                                         .layers = Layers,
                                         .spacing = 10.0,
                                         .phasePerStation = 0.2,
                                         .thickPerStation = 0.1,
                                         .fixPermittivity = true});
    computeAllStations(p, false, 1);
    for (StationData& s : p.stations) {
        for (int k = 1; k <= 2; ++k) s.observed[k][0] = s.calculated[k][0];
        for (std::size_t l = 0; l < s.params[0].size(); ++l) s.params[0][l] *= l % 2 ? 2.0 : 0.5;
        for (double& h : s.thick) h *= 1.5;
        DepthsFromThicknesses(s);
    }
    computeAllStations(p, true, 1);
    return p;
}

// The middle station inverted with a window of `range(0)` neighbours on each
// side (0: alone), 20 iterations each.
void BM_InvertStationWindow(benchmark::State& state) {
    static const ProfileData start = benchProfile();
    InversionSettings settings;
    settings.iterations = 20;
    settings.reductionLevel = 1e-5;  // the smallest the setup takes: every iteration runs
    settings.lateral.enable = state.range(0) > 0;
    settings.lateral.windowSize = static_cast<int>(state.range(0));
    InversionResult last;
    for (auto _ : state) {
        state.PauseTiming();
        ProfileData p = start;
        state.ResumeTiming();
        last = InvertStation(p, Middle, settings);
        benchmark::DoNotOptimize(p.stations[Middle].params[0].data());
    }
    state.counters["iterations"] = last.iterations;
    state.counters["forward"] = last.forwardEvaluations;
    state.counters["sensitivities"] = last.sensitivityEvaluations;
    state.counters["error_after_pct"] = last.modelErrorAfter;
}
BENCHMARK(BM_InvertStationWindow)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The re/im example run from its first station to its last as the program
// runs it: range(0) 0 "Previous station model", 1 the 1.5D window of 1 with
// each station from its own model.
void BM_ExampleProfileRun(benchmark::State& state) {
    const ProfileData& opened = bench::openedExample();
    if (opened.stations.empty()) {
        state.SkipWithError("examples/profile_reim.tvd not found");
        return;
    }
    InversionSettings settings;
    if (state.range(0) == 0) {
        settings.profileStyle = ProfileStyle::PreviousStationModel;
    } else {
        settings.lateral.enable = true;
        settings.lateral.windowSize = 1;
    }
    const int last = static_cast<int>(opened.stations.size()) - 1;
    double meanError = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        Session session;
        session.replaceProfile(opened);
        state.ResumeTiming();
        const ProfileRunResult run = InvertProfile(session, 0, last, settings, 100.0);
        benchmark::DoNotOptimize(run.stations.data());
        meanError = 0.0;
        for (const StationData& s : session.profile().stations) meanError += s.misfit;
        meanError /= static_cast<double>(session.profile().stations.size());
    }
    state.counters["mean_error_pct"] = meanError;
}
BENCHMARK(BM_ExampleProfileRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace telvor

BENCHMARK_MAIN();
