// Reading, setting up and writing a large field data file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "core/data/field_data.hpp"
#include "core/forward/forward_setup.hpp"
#include "core/util/file_io.hpp"
#include "core/util/text.hpp"

using namespace telvor;

namespace {

// A 2000-station, 30-frequency profile with stations in shuffled order and
// frequencies descending, so the set-up has real sorting to do.
std::string generatedProfile(int stations, int frequencies) {
    // The fixed seed makes the generated file identical on every run, so timings of different runs
    // read the same data.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::string t = "0.5 10 20 0\nfr";
    // Frequencies fall log-evenly over three decades: j = 0 gives 1e5 and j = frequencies - 1
    // gives 1e5 * 10^-3 = 100, so at least two frequencies are needed.
    for (int j = 0; j < frequencies; ++j) t += ' ' + formatNumber(8, true, 1e5 * std::pow(10.0, -3.0 * j / (frequencies - 1)));
    t += '\n';
    // Two more header rows of one value per frequency follow: 1.0 throughout, then 1.01
    // throughout.
    for (int r = 0; r < 2; ++r) {
        for (int j = 0; j < frequencies; ++j) t += (j ? " " : "") + formatNumber(8, true, 1.0 + 0.01 * r);
        t += '\n';
    }
    std::vector<int> order(stations);
    for (int i = 0; i < stations; ++i) order[i] = i;
    // The same generator shuffles the stations after the header rows, so they are written out of
    // position order.
    std::shuffle(order.begin(), order.end(), rng);
    for (int i : order) {
        // Each station's name and first value come from its unshuffled index, so ST7 sits at 35
        // wherever it lands in the file. The second value lies between 97 and 103.
        t += "{\nST" + std::to_string(i) + '\n' + formatNumber(0, true, 5.0 * i) + ' ' +
             formatNumber(0, true, 100 + 3 * u(rng)) + '\n';
        // The re and im rows carry one value per frequency, each within ±1e-3.
        for (const char* label : {"re ", "im "}) {
            t += label;
            for (int j = 0; j < frequencies; ++j) t += (j ? " " : "") + formatNumber(6, true, 1e-3 * u(rng));
            t += '\n';
        }
        t += "}\n";
    }
    return t;
}

struct Fixture {
    // Both files live in one temporary directory, which the destructor removes entirely.
    std::string dir = (std::filesystem::temp_directory_path() / "telvor-bench").string();
    std::string input = dir + "/profile.tvd";
    std::string output = dir + "/written.tvd";
    Fixture() {
        std::filesystem::create_directories(dir);
        writeFileAtomically(input, generatedProfile(2000, 30));
    }
    ~Fixture() { std::filesystem::remove_all(dir); }
};

// The function-local static writes the 2000-station file once, on the first call. It is destroyed,
// and the directory removed, at program exit.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_ReadAndSetUp(benchmark::State& state) {
    const std::string& input = fixture().input;
    for (auto _ : state) {
        ProfileData p;
        if (!readFieldData(input, p)) state.SkipWithError("read failed");
        setupProfile(p);
        prepareForwardModel(p);
        benchmark::DoNotOptimize(p.stations.data());
    }
    // Reporting the bytes read makes the result a throughput figure and not only a time.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(input)));
}
BENCHMARK(BM_ReadAndSetUp)->Unit(benchmark::kMillisecond);

void BM_ReadOnly(benchmark::State& state) {
    for (auto _ : state) {
        ProfileData p;
        if (!readFieldData(fixture().input, p)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(p.stations.data());
    }
}
BENCHMARK(BM_ReadOnly)->Unit(benchmark::kMillisecond);

// The set-up includes the forward model's preparation: the filter design,
// the apparent-resistivity table and observed apparent resistivity.
void BM_SetUpOnly(benchmark::State& state) {
    ProfileData loaded;
    readFieldData(fixture().input, loaded);
    for (auto _ : state) {
        // Copying the loaded profile is kept out of the timing, so only the set-up and the forward
        // preparation are measured.
        state.PauseTiming();
        ProfileData p = loaded;
        state.ResumeTiming();
        setupProfile(p);
        prepareForwardModel(p);
    }
}
BENCHMARK(BM_SetUpOnly)->Unit(benchmark::kMillisecond);

void BM_WriteObserved(benchmark::State& state) {
    ProfileData p;
    readFieldData(fixture().input, p);
    setupProfile(p);
    // Every iteration overwrites the same output file.
    for (auto _ : state)
        if (!writeObservedData(fixture().output, p)) state.SkipWithError("write failed");
}
BENCHMARK(BM_WriteObserved)->Unit(benchmark::kMillisecond);

// Only the splitting of the file into lines is measured, with no parsing.
void BM_ReadLinesOnly(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::string> lines;
        readLines(fixture().input, lines);
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_ReadLinesOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
