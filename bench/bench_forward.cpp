// Forward-model speed: filter design, apparent-resistivity table, station
// responses by layer count, a 1000-station profile on one and on all cores,
// and the cost floor (one complex sqrt and one complex exp per element).
//
//   bench_forward --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <immintrin.h>
#include <vector>

#include "core/forward/forward_model.hpp"
#include "core/forward/station_forward.hpp"
#include "core/forward/simd_target.hpp"
#include "core/forward/station_response.hpp"
#include "bench/bench_profile.hpp"

namespace telvor {
namespace {

using bench::FrequencyCount;

ProfileData benchProfile(int stations, int layers) {
    return bench::benchProfile({.stations = stations, .layers = layers, .observed = 1e-3});
}

const ForwardModel& sharedModel() {
    static const auto fm = BuildApparentResistivityTable(benchProfile(0, 1));
    return *fm;
}

void BM_DesignHankelFilter(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(DesignHankelFilter(0, {10.0, 20.0}));
}
BENCHMARK(BM_DesignHankelFilter)->Unit(benchmark::kMillisecond);

// The table for 20 frequencies, the filter handed in; with the design it
// costs BM_DesignHankelFilter more.
void BM_BuildApparentResistivityTable(benchmark::State& state) {
    const ProfileData p = benchProfile(0, 1);
    const auto filter = sharedModel().filter;
    for (auto _ : state) benchmark::DoNotOptimize(BuildApparentResistivityTable(p, filter));
}
BENCHMARK(BM_BuildApparentResistivityTable)->Unit(benchmark::kMillisecond);

void BM_StationResponse(benchmark::State& state) {
    const ProfileData p = benchProfile(1, static_cast<int>(state.range(0)));
    const StationData& s = p.stations[0];
    const ForwardModel& fm = sharedModel();
    for (auto _ : state) benchmark::DoNotOptimize(StationResponse(fm, s.params[0], s.params[1], s.thick));
    state.counters["elements"] = static_cast<double>(FrequencyCount) * 180.0 * static_cast<double>(state.range(0));
}
BENCHMARK(BM_StationResponse)->Arg(4)->Arg(10)->Arg(30)->Arg(60)->Unit(benchmark::kMicrosecond);

// The same with physical displacement currents in the earth (quasi-static air).
void BM_StationResponsePhysical(benchmark::State& state) {
    const ProfileData p = benchProfile(1, static_cast<int>(state.range(0)));
    const StationData& s = p.stations[0];
    static const auto fm = BuildApparentResistivityTable(benchProfile(0, 1), sharedModel().filter, true);
    for (auto _ : state) benchmark::DoNotOptimize(StationResponse(*fm, s.params[0], s.params[1], s.thick));
    state.counters["elements"] = static_cast<double>(FrequencyCount) * 180.0 * static_cast<double>(state.range(0));
}
BENCHMARK(BM_StationResponsePhysical)->Arg(4)->Arg(10)->Arg(30)->Arg(60)->Unit(benchmark::kMicrosecond);

// The sharp filter, designed once per load with the option on.
void BM_DesignSharpHankelFilter(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(DesignSharpHankelFilter({10.0, 20.0}));
}
BENCHMARK(BM_DesignSharpHankelFilter)->Unit(benchmark::kMillisecond);

// A resistive 10-layer station (resistivities x 300, permittivities 5-20):
// Q = w eps0 eps rho reaches 3 at 100 kHz, and the 7 frequencies from 10 kHz
// up take the sharp filter. Arg 0: the default filter everywhere (the
// response before the sharp filter existed); 1: as computed now.
void BM_StationResponsePhysicalHighQ(benchmark::State& state) {
    ProfileData p = benchProfile(1, 10);
    StationData& s = p.stations[0];
    for (double& r : s.params[0]) r *= 300.0;
    for (double& e : s.params[1]) e *= 5.0;
    static const auto now = BuildApparentResistivityTable(benchProfile(0, 1), sharedModel().filter, true);
    static const auto before = [] {
        auto fm = std::make_shared<ForwardModel>(*now);
        fm->sharp.reset();
        return std::shared_ptr<const ForwardModel>(fm);
    }();
    const ForwardModel& fm = state.range(0) ? *now : *before;
    int sharp = 0;
    for (int f = 0; f < fm.frequencyCount(); ++f)
        sharp += &transformPath(fm, fm.layers(f, s.params[0], s.params[1], s.thick)) != &fm;
    for (auto _ : state) benchmark::DoNotOptimize(StationResponse(fm, s.params[0], s.params[1], s.thick));
    state.counters["sharpFrequencies"] = sharp;
    state.SetLabel(state.range(0) ? "sharp filter where Q > 0.3" : "default filter");
}
BENCHMARK(BM_StationResponsePhysicalHighQ)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// 1000 stations of 10 layers, everything ComputeStation does (apparent
// resistivity and model error included).
void BM_ProfileRecompute(benchmark::State& state) {
    ProfileData p = benchProfile(1000, 10);
    p.forward = BuildApparentResistivityTable(p, sharedModel().filter);
    p.forwardSetupNeeded = false;
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) computeAllStations(p, true, threads);
}
BENCHMARK(BM_ProfileRecompute)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- Cost floor --------------------------------------------------------------
// The same elements as a 10-layer, 20-frequency station: per frequency, layer
// and abscissa one complex square root of lambda^2 + K and one complex
// exponential of -2hu, with the vector primitives of the kernel itself.
struct FloorInput {
    std::vector<double> lambda2;
    std::vector<complex> coeff;  // [frequency * layers + layer]
    int layers = 10;
};

FloorInput floorInput() {
    FloorInput in;
    const ForwardModel& fm = sharedModel();
    in.lambda2 = fm.abscissae.lambda2;
    const ProfileData p = benchProfile(1, in.layers);
    for (int f = 0; f < FrequencyCount; ++f)
        for (int l = 0; l < in.layers; ++l)
            in.coeff.push_back({fm.omega[f] * fm.omega[f] * Mu0 * Eps0 * p.stations[0].params[1][l],
                                fm.omega[f] * Mu0 / p.stations[0].params[0][l]});
    return in;
}

}  // namespace
}  // namespace telvor

TELVOR_TARGET_BEGIN("avx512f,avx512dq")
namespace floor512 {
namespace {
using telvor::complex;
#include "core/forward/simd_lanes_avx512.inl"
#include "core/forward/kernel_simd.inl"
}  // namespace
#include "bench/floor_loop.inl"
}  // namespace floor512
TELVOR_TARGET_END

TELVOR_TARGET_BEGIN("avx2,fma")
namespace floor256 {
namespace {
using telvor::complex;
#include "core/forward/simd_lanes_avx2.inl"
#include "core/forward/kernel_simd.inl"
}  // namespace
#include "bench/floor_loop.inl"
}  // namespace floor256
TELVOR_TARGET_END

namespace telvor {
namespace {

void BM_FloorSqrtExp(benchmark::State& state) {
    const FloorInput in = floorInput();
    const auto isa = static_cast<KernelIsa>(state.range(0));
    if (!kernelIsaSupported(isa)) {
        state.SkipWithError("instruction set not available");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(isa == KernelIsa::Avx512 ? floor512::run(in) : floor256::run(in));
    state.SetLabel(kernelIsaName(isa));
    state.counters["elements"] = static_cast<double>(in.coeff.size()) * 180;
}
BENCHMARK(BM_FloorSqrtExp)
    ->Arg(static_cast<int>(KernelIsa::Avx2))
    ->Arg(static_cast<int>(KernelIsa::Avx512))
    ->Unit(benchmark::kMicrosecond);

// The same floor with the standard library's scalar complex functions.
void BM_FloorSqrtExpStdComplex(benchmark::State& state) {
    const FloorInput in = floorInput();
    for (auto _ : state) {
        std::complex<double> acc = 0;
        for (const complex& k : in.coeff)
            for (int j = 0; j < 180; ++j) {
                const std::complex<double> u = std::sqrt(std::complex<double>(in.lambda2[j] + k.re, k.im));
                acc += std::exp(-4.0 * u);
            }
        benchmark::DoNotOptimize(acc);
    }
}
BENCHMARK(BM_FloorSqrtExpStdComplex)->Unit(benchmark::kMicrosecond);

// The station response with each instruction set the kernel has.
void BM_StationResponseIsa(benchmark::State& state) {
    const auto isa = static_cast<KernelIsa>(state.range(0));
    if (!kernelIsaSupported(isa)) {
        state.SkipWithError("instruction set not available");
        return;
    }
    const ProfileData p = benchProfile(1, 10);
    const StationData& s = p.stations[0];
    ForwardModel fm = sharedModel();
    fm.isa = isa;
    for (auto _ : state) benchmark::DoNotOptimize(StationResponse(fm, s.params[0], s.params[1], s.thick));
    state.SetLabel(kernelIsaName(isa));
}
BENCHMARK(BM_StationResponseIsa)
    ->Arg(static_cast<int>(KernelIsa::Sse2))
    ->Arg(static_cast<int>(KernelIsa::Avx2))
    ->Arg(static_cast<int>(KernelIsa::Avx512))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace telvor

BENCHMARK_MAIN();
