// Station stepping with a row of three multi-curve plots on a 2000-station
// profile: one arrow-key step scrolls the row, so every plot shows another
// station; it must cost a few milliseconds per plot, painting included.
//
//   bench_multi_curve --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>
#include <vector>

#include "app/plots/multi_curve_plot.hpp"
#include "app/plots/multi_curve_row.hpp"
#include "bench/bench_profile.hpp"
#include "core/session/session.hpp"

namespace telvor {
namespace {

struct RowBench {
    RowBench() {
        session.setStationComputer({});
        session.replaceProfile(bench::benchProfile({.stations = 2000, .layers = 10, .observed = 1e-3}));
        auto options = std::make_shared<app::MultiCurveOptions>();
        for (int i = 0; i < 3; ++i) {
            plots.push_back(std::make_unique<app::TMultiCurvePlot>(session, options, i, 0));
            plots.back()->setSavesOptions(false);
            plots.back()->setKinds(0, 1);
            plots.back()->resize(500, 450);
            plots.back()->show();
        }
        row = std::make_unique<app::MultiCurveRow>(
            session, std::vector<app::TMultiCurvePlot*>{plots[0].get(), plots[1].get(), plots[2].get()});
        session.SelectStation(1000);
    }
    Session session;
    std::vector<std::unique_ptr<app::TMultiCurvePlot>> plots;
    std::unique_ptr<app::MultiCurveRow> row;
};

// One step forward: the session's selection, the row scrolled, the three
// plots refilled and rescaled.
void BM_StepStationThreePlots(benchmark::State& state) {
    RowBench b;
    int station = 1000;
    for (auto _ : state) {
        station = station >= 1990 ? 10 : station + 1;
        b.session.SelectStation(station);
    }
}
BENCHMARK(BM_StepStationThreePlots)->Unit(benchmark::kMillisecond);

// The same step with the three plots painted.
void BM_StepStationThreePlotsPainted(benchmark::State& state) {
    RowBench b;
    int station = 1000;
    for (auto _ : state) {
        station = station >= 1990 ? 10 : station + 1;
        b.session.SelectStation(station);
        for (auto& p : b.plots) p->replot(QCustomPlot::rpImmediateRefresh);
    }
}
BENCHMARK(BM_StepStationThreePlotsPainted)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace telvor

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
