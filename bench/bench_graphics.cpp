// Contour engine on the largest point set it accepts, and the smooth fill of
// a large model section.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "core/graphics/contour_engine.hpp"
#include "core/graphics/model_section.hpp"
#include "core/graphics/model_section_fill.hpp"

namespace {

using namespace telvor;

// There are three parallel vectors with one entry per point.
struct Scattered {
    std::vector<double> x, y, z;
};

// 4500 points spread over a profile (metres) and abscissas (0.005 .. 0.2) with a smooth field.
const Scattered& scattered() {
    // The lambda runs once, and seed 11 fixes the points, so each run triangulates the same set.
    static const Scattered s = [] {
        Scattered r;
        std::mt19937 gen(11);
        std::uniform_real_distribution<double> ux(0, 2000), uy(0.005, 0.2);
        for (int i = 0; i < ContourEngine::MaxPoints; ++i) {
            const double x = ux(gen), y = uy(gen);
            r.x.push_back(x);
            r.y.push_back(y);
            // The value stays within 0..100, since 50 ± 40 ± 10 spans 0 to 100.
            r.z.push_back(50 + 40 * std::sin(x / 300) * std::cos(y * 30) + 10 * std::sin(x / 37 + y * 90));
        }
        return r;
    }();
    return s;
}

void fillEngine(ContourEngine& e) {
    const Scattered& s = scattered();
    e.clear();
    // The flag is true only for the first point, and the arguments go as value, abscissa,
    // position.
    for (std::size_t i = 0; i < s.x.size(); ++i) e.AddPoint(i == 0, s.z[i], s.y[i], s.x[i]);
}

void BM_Triangulate4500(benchmark::State& state) {
    ContourEngine e;
    for (auto _ : state) {
        // The points are added inside the timed loop, so their insertion counts toward each
        // iteration's time.
        fillEngine(e);
        e.Triangulate();
        benchmark::DoNotOptimize(e.TriangleCount);
    }
    // The counter reports the triangle count of the last iteration.
    state.counters["triangles"] = e.TriangleCount;
}
BENCHMARK(BM_Triangulate4500)->Unit(benchmark::kMillisecond);

// Triangulation with neighbours, levels, bands and isolines.
void BM_ContourPipeline4500(benchmark::State& state) {
    ContourEngine e;
    // Twenty levels and the picture size are set once, before the loop.
    e.Numlevels = 20;
    e.pictureWidth = 1600;
    e.pictureHeight = 900;
    std::size_t pieces = 0;
    for (auto _ : state) {
        fillEngine(e);
        e.Triangulate();
        e.BuildLevels();
        e.PlaceCoordinates(false, true);
        const ContourPicture pic = e.DrawContours();
        // The counter shows the number of band and isoline pieces the last picture produced.
        pieces = pic.bands.size() + pic.isolines.size();
        benchmark::DoNotOptimize(pieces);
    }
    state.counters["bands+lines"] = static_cast<double>(pieces);
}
BENCHMARK(BM_ContourPipeline4500)->Unit(benchmark::kMillisecond);

// 200 stations with 60 layers each, rendered at 1600 x 900.
void BM_SmoothFill60x200(benchmark::State& state) {
    ProfileData p;
    for (int i = 0; i < 200; ++i) {
        StationData s;
        s.x = 5.0 * i;
        const double top = 3 * std::sin(i / 20.0);
        for (int k = 0; k < 60; ++k) {
            // The top of each station swings ±3 along the profile, and depth grows about
            // quadratically down its 60 layers.
            s.depth.push_back(top + 0.02 * k * k + k * (1 + 0.2 * std::sin(i / 7.0 + k)));
            // Resistivity is 20 + 15 sin²(...) (1 + k), from 20 up to 20 + 15 * 60 = 920 in the
            // deepest layer.
            s.params[0].push_back(20 + 15 * std::sin(k / 6.0 + i / 30.0) * std::sin(k / 6.0 + i / 30.0) * (1 + k));
            s.params[1].push_back(5);
        }
        s.paramPresent = {true, true};
        p.stations.push_back(std::move(s));
    }
    ModelSection m;
    m.SetStations(p);
    // The axes take the section's own extents after SetStations and render at 1600 x 900.
    const SectionAxes ax{m.LeftX, m.RightX, m.MinDepth, m.MaxDepth, false, 1600, 900};
    OffscreenFill fill;
    for (auto _ : state) {
        // The context is recreated every iteration, so its set-up is part of the measured time.
        fill.CreateContext(1600, 900);
        renderSmoothSection(fill, m, p, ax);
        benchmark::DoNotOptimize(fill.image().rgb.data());
    }
}
BENCHMARK(BM_SmoothFill60x200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
