// Speed of the utility routines the forward model and the inversion lean on.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "core/util/complex_math.hpp"
#include "core/util/solve_svd.hpp"
#include "core/util/spline.hpp"

namespace {

using namespace telvor;

// Normal-equation-like matrix J^T J + I of n unknowns.
SquareMatrix normalMatrix(int n) {
    // A fixed seed gives the same matrix on every run, so timings compare.
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> dist(-1, 1);
    // J has twice as many rows as unknowns; each diagonal entry is 1 plus a sum of squares, so it
    // is at least 1.
    const int rows = 2 * n;
    std::vector<arofdouble> j(rows, arofdouble(n));
    for (auto& r : j)
        for (double& v : r) v = dist(gen);
    SquareMatrix a(n);
    for (int p = 0; p < n; ++p)
        for (int q = 0; q < n; ++q) {
            double s = p == q ? 1.0 : 0.0;
            // Entry (p, q) is the identity term plus the dot product of columns p and q of J; the
            // build costs about 2n cubed steps, all before timing.
            for (int k = 0; k < rows; ++k) s += j[k][p] * j[k][q];
            a(p, q) = s;
        }
    return a;
}

void BM_SolveSvd(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // Built once outside the loop so only SolveSvd is timed.
    const SquareMatrix a = normalMatrix(n);
    const arofdouble b(n, 1.0);
    for (auto _ : state) benchmark::DoNotOptimize(SolveSvd(a, b));
}
BENCHMARK(BM_SolveSvd)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

// One layer step of the kernel recursion: sqrt, tanh and two divisions.
void BM_ComplexLayerStep(benchmark::State& state) {
    complex n{1.3, 0.2};
    const complex k{1e-6, 3e-4};
    double lambda = 0.01;
    for (auto _ : state) {
        const complex u = csqrt(lambda * lambda + k);
        const complex t = ctanh(u * 10.0);
        n = (n + u * t) / (1.0 + n * t / u);
        // lambda drifts a little each step so the inputs never repeat exactly.
        lambda = lambda * 1.0001 + 1e-9;
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ComplexLayerStep);

void BM_SplineValue26(benchmark::State& state) {
    arofdouble x, y, b, c, d;
    // Nine knots at 0 to 8; the 26 samples at 8j/25 run from 0 to 8 inclusive.
    for (int i = 0; i < 9; ++i) {
        x.push_back(i);
        y.push_back(std::sin(i * 0.7));
    }
    SplineCoefficients(x, y, b, c, d);
    for (auto _ : state) {
        // The hint restarts at 0 each pass, so every pass does the same interval search from the
        // start.
        int hint = 0;
        double s = 0;
        for (int j = 0; j <= 25; ++j) s += SplineValue(x, y, b, c, d, 8.0 * j / 25, hint);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_SplineValue26);

}  // namespace

BENCHMARK_MAIN();
