// The window layouts on a 2000-station profile: building "Profi" (three
// model charts, three multi-curve plots, two sections, the pseudo-section,
// the profile plot and the model table) after the profile is open, and one
// arrow-key step with every view updated and painted.
//
//   bench_layouts --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <memory>

#include "app/plots/plot_options_kept.hpp"
#include "app/shell/layout_windows.hpp"
#include "app/shell/main_window.hpp"
#include "app/shell/three_window.hpp"
#include "bench/bench_profile.hpp"
#include "core/data/field_data.hpp"
#include "core/forward/forward_setup.hpp"
#include "core/forward/station_forward.hpp"
#include "settings/settings_file.hpp"

namespace telvor {
namespace {

// A field data file of 2000 stations whose data are the response of the
// bench earth, so every view has curves to draw.
const QString& profileFile() {
    static QTemporaryDir dir;
    static const QString file = [] {
        ProfileData p = bench::benchProfile({.stations = 2000, .layers = 4, .observed = 1.0});
        prepareForwardModel(p);
        computeAllStations(p, false);
        const QString name = dir.filePath("long.tvd");
        writeModelResponse(name.toStdString(), p);
        return name;
    }();
    return file;
}

struct Window {
    Window() {
        qputenv(SettingsPathVariable, dir.filePath("telvor1d.in").toUtf8());
        w = std::make_unique<app::TMainForm>(true);
        w->resize(1920, 1080);
        w->show();
        if (!w->openFile(profileFile())) std::abort();
        w->chooseLayout(app::LayoutStandart);
        QApplication::processEvents();
    }
    // Every window painted now, as the screen would be after the step.
    void paint() {
        for (QMdiSubWindow* s : w->layoutWindows().windows()) s->repaint();
        w->layoutWindows().tableWindow()->repaint();
    }
    QTemporaryDir dir;
    std::unique_ptr<app::TMainForm> w;
};

void BM_BuildProfiLayout(benchmark::State& state) {
    Window b;
    for (auto _ : state) {
        b.w->chooseLayout(app::LayoutProfi);
        b.paint();
        state.PauseTiming();
        b.w->chooseLayout(app::LayoutStandart);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildProfiLayout)->Unit(benchmark::kMillisecond)->Iterations(5);

// From the key press on a plot window to every view updated and painted.
void BM_ArrowKeyStepProfi(benchmark::State& state) {
    Window b;
    b.w->chooseLayout(app::LayoutProfi);
    b.w->session().SelectStation(1000);
    QWidget* target = b.w->layoutWindows().plotWindow(0);
    int step = 0;
    for (auto _ : state) {
        // Forward and back, so the rows scroll at every step.
        const Qt::Key key = (step++ / 50) % 2 == 0 ? Qt::Key_Right : Qt::Key_Left;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        b.paint();
    }
}
BENCHMARK(BM_ArrowKeyStepProfi)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace telvor

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    telvor::app::keepPlotOptions(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
