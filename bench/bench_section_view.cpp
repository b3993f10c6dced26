// The model section view redrawn after one layer edit on a 200-station,
// 30-layer profile at 1600 x 900, in each draw mode, the whole picture
// painted again, and the switch to the smooth mode. The edit goes through the
// change path with the forward model left out, so only the section's own work
// is timed; the edited value stays inside the data range, so the view repaints
// the edited station's part of its kept picture.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "app/sections/model_section_view.hpp"
#include "core/inversion/doi_cache.hpp"
#include "bench_profile.hpp"
#include "settings/settings_file.hpp"

namespace telvor {
namespace {

struct SectionBench {
    SectionBench() {
        session.setStationComputer({});
        session.replaceProfile(bench::benchProfile({.stations = 200, .layers = 30, .thickPerStation = 0.01}));
        view = std::make_unique<app::TModelSection>(session, 0, 1);
        view->setSavesOptions(false);
        view->resize(1600, 900);
        view->grab();
    }
    Session session;
    std::unique_ptr<app::TModelSection> view;
};

void BM_ModelSectionEditRedraw(benchmark::State& state) {
    SectionBench b;
    const bool doi = state.range(1) != 0;
    b.view->setDepthOfInvestigation(doi);
    b.view->setDrawMode(static_cast<int>(state.range(0)));
    b.view->grab();
    const int station = 100, layer = 12;
    double v = 50.0;
    for (auto _ : state) {
        arofdouble values = b.session.profile().stations[station].params[0];
        v = v == 50.0 ? 60.0 : 50.0;
        values[layer] = v;
        b.session.ApplyLayerChange(station, 0, EditMode::WChangeParam, values, layer, ChangeSource::Typed);
        benchmark::DoNotOptimize(b.view->grab());
    }
    state.SetLabel(std::string(std::array{"layered", "relief", "contour", "smooth"}[state.range(0)]) +
                   (doi ? ", depth of investigation" : ""));
}
BENCHMARK(BM_ModelSectionEditRedraw)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond);

// One 30-layer station's depth of investigation, as an edit computes it.
void BM_ModelSectionEditDoiOnly(benchmark::State& state) {
    SectionBench b;
    DoiCache cache;
    cache.update(b.session.profile());
    const int station = 100, layer = 12;
    double v = 50.0;
    for (auto _ : state) {
        StationData& st = b.session.profile().stations[station];
        v = v == 50.0 ? 60.0 : 50.0;
        st.params[0][layer] = v;
        benchmark::DoNotOptimize(cache.update(b.session.profile()));
    }
}
BENCHMARK(BM_ModelSectionEditDoiOnly)->Unit(benchmark::kMillisecond);

// The whole picture through the view, as after an option or a scale change.
void BM_ModelSectionFullRedraw(benchmark::State& state) {
    SectionBench b;
    const int mode = static_cast<int>(state.range(0));
    b.view->setDrawMode(mode);
    b.view->grab();
    for (auto _ : state) {
        b.view->setDrawMode(mode);  // the same mode: drops the kept picture
        benchmark::DoNotOptimize(b.view->grab());
    }
    state.SetLabel(std::array{"layered", "relief", "contour", "smooth"}[state.range(0)]);
}
BENCHMARK(BM_ModelSectionFullRedraw)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The drawing layer alone, for comparison: what the view adds on top of it.
void BM_ModelSectionPictureOnly(benchmark::State& state) {
    SectionBench b;
    render::ModelSectionRequest rq = b.view->request();
    rq.mode = static_cast<int>(state.range(0));
    QImage image(1600, 900, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&image);
        render::paintModelSection(p, QRectF(0, 0, 1600, 900), b.session.profile(), rq);
    }
}
BENCHMARK(BM_ModelSectionPictureOnly)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_ModelSectionColumns(benchmark::State& state) {
    SectionBench b;
    for (auto _ : state) {
        ModelSection m;
        m.SetStations(b.session.profile());
        benchmark::DoNotOptimize(m.Levels);
    }
}
BENCHMARK(BM_ModelSectionColumns)->Unit(benchmark::kMillisecond);

void BM_ModelSectionSwitchToSmooth(benchmark::State& state) {
    SectionBench b;
    for (auto _ : state) {
        state.PauseTiming();
        b.view->setDrawMode(0);
        b.view->grab();
        state.ResumeTiming();
        b.view->setDrawMode(3);
        benchmark::DoNotOptimize(b.view->grab());
    }
}
BENCHMARK(BM_ModelSectionSwitchToSmooth)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace telvor

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;  // the view reads its options from a file of its own
    qputenv(telvor::SettingsPathVariable, settings.filePath("bench.in").toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
