// Mouse editing in the curve-and-model chart. A drag step, from the mouse
// event to the redrawn chart, must keep up with a 250 Hz pointer (under
// 4 ms) on a 60-layer station of a 2000-station profile; the recompute at
// release of a 10-layer station should take under 1 ms.
//
//   bench_model_chart --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

#include <memory>

#include "app/plots/model_chart.hpp"
#include "bench/bench_profile.hpp"
#include "core/session/session.hpp"

namespace telvor {
namespace {

void sendMouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButton button) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, pos, w->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// A chart on the station in the middle of the profile, drawn once.
struct ChartBench {
    ChartBench(int stations, int layers, bool forward) {
        if (!forward) session.setStationComputer({});
        session.replaceProfile(bench::benchProfile({.stations = stations, .layers = layers, .observed = 1e-3}));
        session.SelectStation(stations / 2);
        chart = std::make_unique<app::TModelChart>(session, std::make_shared<app::ChartOptions>());
        chart->resize(783, 324);
        chart->show();
        chart->ShowStation(stations / 2);
        chart->replot();
    }
    // Middle of the horizontal step of a layer.
    QPointF step(int layer) const {
        const QPointF a = chart->modelPointPixel(0, layer), b = chart->modelPointPixel(0, layer + 1);
        return {(a.x() + b.x()) / 2.0, a.y()};
    }
    Session session;
    std::unique_ptr<app::TModelChart> chart;
};

// One drag step: the mouse move, the change path, the moved points and the
// redraw; the recompute waits for the release.
void BM_DragStep60Layers(benchmark::State& state) {
    ChartBench b(2000, 60, false);
    const QPointF at = b.step(30);
    sendMouse(b.chart.get(), QEvent::MouseButtonPress, at, Qt::LeftButton);
    int i = 0;
    for (auto _ : state) {
        sendMouse(b.chart.get(), QEvent::MouseMove, at + QPointF(0, (i++ % 2) ? -12 : 12), Qt::LeftButton);
        b.chart->repaint();
    }
    sendMouse(b.chart.get(), QEvent::MouseButtonRelease, at, Qt::LeftButton);
}
BENCHMARK(BM_DragStep60Layers)->Unit(benchmark::kMillisecond);

// The parts of a step: the mouse event with the change path and the layer
// drawn again, without painting the widget.
void BM_DragStepEventOnly60Layers(benchmark::State& state) {
    ChartBench b(2000, 60, false);
    const QPointF at = b.step(30);
    sendMouse(b.chart.get(), QEvent::MouseButtonPress, at, Qt::LeftButton);
    int i = 0;
    for (auto _ : state)
        sendMouse(b.chart.get(), QEvent::MouseMove, at + QPointF(0, (i++ % 2) ? -12 : 12), Qt::LeftButton);
    sendMouse(b.chart.get(), QEvent::MouseButtonRelease, at, Qt::LeftButton);
}
BENCHMARK(BM_DragStepEventOnly60Layers)->Unit(benchmark::kMillisecond);

// The release of a drag on a 10-layer station: the station's response, the
// refreshed views and the undo record, with the redraw.
void BM_ReleaseRecompute10Layers(benchmark::State& state) {
    ChartBench b(20, 10, true);
    const QPointF at = b.step(4);
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QPointF to = at + QPointF(0, (i++ % 2) ? -8 : 8);
        sendMouse(b.chart.get(), QEvent::MouseButtonPress, at, Qt::LeftButton);
        sendMouse(b.chart.get(), QEvent::MouseMove, to, Qt::LeftButton);
        state.ResumeTiming();
        sendMouse(b.chart.get(), QEvent::MouseButtonRelease, to, Qt::LeftButton);
        b.chart->replot(QCustomPlot::rpImmediateRefresh);
    }
}
BENCHMARK(BM_ReleaseRecompute10Layers)->Unit(benchmark::kMillisecond);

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
