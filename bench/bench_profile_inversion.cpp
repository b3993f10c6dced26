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

#include "core/forward/station_forward.hpp"
#include "core/inversion/open_profile.hpp"
#include "core/inversion/profile_inversion.hpp"
#include "core/session/session.hpp"

namespace telvor {
namespace {

constexpr int FrequencyCount = 20;
constexpr int Layers = 10;
constexpr int Stations = 5;  // the middle one has two neighbours on each side
constexpr int Middle = Stations / 2;

// Five stations over slowly changing 10-layer earths whose observations are
// their own responses; each then starts a factor 2 off in every value.
ProfileData benchProfile() {
    ProfileData p;
    p.header = {0.0, 10.0, 20.0, 0.0};
    for (int i = 0; i < FrequencyCount; ++i) {
        const double f = 1e5 * std::pow(1e-3, static_cast<double>(i) / (FrequencyCount - 1));
        p.periods.push_back(std::sqrt(1.0 / f));
    }
    p.freqParams = {arofdouble(FrequencyCount, 1.0), arofdouble(FrequencyCount, 8.0)};
    for (int i = 0; i < Stations; ++i) {
        StationData st;
        st.name = std::to_string(i + 1);
        st.x = 10.0 * i;
        for (int l = 0; l < Layers; ++l) {
            st.params[0].push_back(20.0 * (1.0 + 0.5 * std::sin(0.7 * l + 0.2 * i)) * (l % 3 == 1 ? 0.2 : 3.0));
            st.params[1].push_back(1.0 + (l % 4));
            if (l + 1 < Layers) st.thick.push_back(1.0 + 0.4 * l + 0.1 * i);
        }
        for (int k = 0; k < DataKindCount; ++k) {
            st.observed[k].assign(1, arofdouble(FrequencyCount, MissingValue));
            st.calculated[k].assign(1, arofdouble(FrequencyCount, MissingValue));
            st.weights[k].assign(1, arofdouble(FrequencyCount, 1.0));
        }
        st.dataPresent = {true, true, true};
        st.paramPresent = {true, true};
        for (int k = 0; k < ParamKindCount; ++k) {
            st.bounds[k].assign(Layers, complex{});
            st.fixed[k].assign(Layers, k == 1);
        }
        st.thickBounds.assign(Layers - 1, complex{});
        st.thickFixed.assign(Layers - 1, false);
        DepthsFromThicknesses(st);
        p.stations.push_back(std::move(st));
    }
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
    static ProfileData opened = [] {
        ProfileData p;
        const auto file = std::filesystem::path(__FILE__).parent_path().parent_path() / "examples" / "profile_reim.tvd";
        openProfile(file.string(), p, StartModelSettings{}, {}, 1);
        return p;
    }();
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
