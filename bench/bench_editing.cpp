// Editing speed on a large profile: 10 000 mixed edits, layer commands, table
// operations, station steps and undos on 60-layer stations of a 2000-station
// profile. Every command must cost one station's work, never the profile's.
//
//   bench_editing --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "bench/bench_profile.hpp"
#include "core/session/session.hpp"

namespace telvor {
namespace {

constexpr int StationCount = 2000;
constexpr int LayerCount = 60;
constexpr int OperationCount = 10000;

ProfileData benchProfile() {
    return bench::benchProfile({.stations = StationCount, .layers = LayerCount, .observed = 1e-3});
}

// One of ten kinds of operation, on random layers of the current station.
void runOperation(Session& session, std::mt19937& rng, int op) {
    const int cur = session.currentStation();
    const StationData& s = session.profile().stations[static_cast<std::size_t>(cur)];
    const int n = s.layerCount();
    const int layer = std::uniform_int_distribution<int>(0, n - 2)(rng);
    switch (op) {
        case 0: {
            arofdouble v = s.params[0];
            v[layer] *= 1.1;
            session.ApplyLayerChange(cur, 0, EditMode::WChangeParam, v, layer, ChangeSource::Typed);
            break;
        }
        case 1: {
            arofdouble v = s.thick;
            v[layer] *= 0.95;
            session.ApplyLayerChange(cur, 0, EditMode::WChangeThickness, v, layer, ChangeSource::Typed);
            break;
        }
        case 2: {
            const int k = std::max(layer, 1);
            arofdouble v = s.depth;
            v[k] = k + 1 < n ? 0.5 * (v[k - 1] + v[k + 1]) : v[k] + 0.5;
            session.ApplyLayerChange(cur, 1, EditMode::WChangeDepth, v, k, ChangeSource::Typed);
            break;
        }
        case 3: {  // a drag of three moves and the release
            arofdouble v = s.params[1];
            for (int step = 0; step < 4; ++step) {
                v[layer] = 1.0 + step;
                session.ApplyLayerChange(cur, 1, EditMode::WChangeParam, v, layer,
                                         step < 3 ? ChangeSource::Drag : ChangeSource::DragRelease);
            }
            break;
        }
        case 4:
            session.setCurrentLayer(0, layer);
            session.ModelCommand(n < LayerCount + 10 ? ModelCommandKind::Split : ModelCommandKind::Merge);
            break;
        case 5:
            session.setCurrentLayer(0, layer);
            session.ModelCommand(n > LayerCount - 10 ? ModelCommandKind::Merge : ModelCommandKind::Split);
            break;
        case 6:
            session.RunTableOperation({TableTargetKind::Element, 0, layer},
                                      (rng() & 1) ? TableOperation::Lock : TableOperation::Free, false);
            break;
        case 7: session.SelectStation(cur + ((rng() & 1) ? 1 : -1)); break;
        default: session.Undo(); break;
    }
}

void runMixedOperations(benchmark::State& state, bool forward, int operations) {
    Session session;
    if (!forward) session.setStationComputer({});
    session.replaceProfile(benchProfile());
    session.SelectStation(StationCount / 2);
    std::mt19937 rng(7);
    for (auto _ : state) {
        for (int i = 0; i < operations; ++i)
            runOperation(session, rng, std::uniform_int_distribution<int>(0, 9)(rng));
    }
    state.SetItemsProcessed(state.iterations() * operations);
}

// The session's own work: the recompute step is left out.
void BM_MixedEditsAndUndos(benchmark::State& state) { runMixedOperations(state, false, OperationCount); }
BENCHMARK(BM_MixedEditsAndUndos)->Unit(benchmark::kMillisecond);

// The same with every recompute a real 60-layer station response, which then
// costs nearly all of the time; a tenth of the operations keeps the run short.
void BM_MixedEditsAndUndosWithForward(benchmark::State& state) {
    runMixedOperations(state, true, OperationCount / 10);
}
BENCHMARK(BM_MixedEditsAndUndosWithForward)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace telvor

BENCHMARK_MAIN();
