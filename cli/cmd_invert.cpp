// `invert DATA.tvd|MODEL.tvx -o OUT.tvx`: every station (or one) inverted
// from its own model, start models first for field data; a table of the model
// errors before and after, and the model file written with its field data.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

#include <QString>

#include "cli/commands.hpp"
#include "core/data/model_file.hpp"
#include "core/forward/station_forward.hpp"
#include "core/inversion/invert_stations.hpp"
#include "core/inversion/open_profile.hpp"
#include "settings/settings_file.hpp"

namespace telvor::cli {

namespace {

struct InvertOptions {
    std::string file;
    std::string output;
    std::string settingsFile;
    int station = 0;  // 1-based; 0: every station
    int iterations = 0;
    std::string style;
    int jobs = 0;
};

volatile std::sig_atomic_t interrupted = 0;
extern "C" void onInterrupt(int) { interrupted = 1; }

// Restores the previous Ctrl-C handler when the command ends.
class InterruptGuard {
public:
    InterruptGuard() : previous_(std::signal(SIGINT, onInterrupt)) { interrupted = 0; }
    ~InterruptGuard() { std::signal(SIGINT, previous_); }
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    void (*previous_)(int);
};

class ProgressBar {
public:
    explicit ProgressBar(int total) : total_(total) { draw(); }
    void stationDone() {
        std::lock_guard lock(mutex_);
        ++done_;
        draw();
    }
    void finish() {
        std::lock_guard lock(mutex_);
        std::fputc('\n', stderr);
    }

private:
    void draw() const {
        constexpr int width = 30;
        const int filled = total_ > 0 ? width * done_ / total_ : width;
        std::fprintf(stderr, "\rInverting [%s%s] %d/%d", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                     std::string(static_cast<std::size_t>(width - filled), ' ').c_str(), done_, total_);
        std::fflush(stderr);
    }
    std::mutex mutex_;
    int total_ = 0, done_ = 0;
};

Settings settingsFor(const InvertOptions& o, bool& ok) {
    ok = true;
    if (o.settingsFile.empty()) return Settings{};
    if (!std::filesystem::exists(o.settingsFile)) {
        std::cerr << "Settings file not found: " << o.settingsFile << '\n';
        ok = false;
        return Settings{};
    }
    return loadSettings(QString::fromStdString(o.settingsFile));
}

void printTable(const ProfileData& p, const std::vector<int>& stations, const std::vector<StationRun>& out) {
    std::printf("%-16s %7s %10s %22s %21s\n", "station", "layers", "iterations", "Model error before, %",
                "Model error after, %");
    for (std::size_t i = 0; i < stations.size(); ++i) {
        const StationData& s = p.stations[static_cast<std::size_t>(stations[i])];
        const StationRun& r = out[i];
        std::string iterations = !r.done ? "skipped" : r.result.inverted ? std::to_string(r.result.iterations) : "-";
        std::printf("%-16s %7d %10s %22s %21s\n", s.name.c_str(), s.layerCount(), iterations.c_str(),
                    modelErrorText(r.modelErrorBefore).c_str(), modelErrorText(s.misfit).c_str());
    }
}

int runInvert(const InvertOptions& o) {
    bool settingsOk = true;
    Settings settings = settingsFor(o, settingsOk);
    if (!settingsOk) return 1;
    if (o.iterations > 0) settings.maxIterations = o.iterations;
    InversionSettings inversion = inversionSettingsFrom(settings);
    if (o.iterations > 0) inversion.iterations = o.iterations;  // below the setup's 3 too
    if (o.style == "standart") inversion.style = InversionStyle::Standart;
    if (o.style == "smooth") inversion.style = InversionStyle::Smooth;
    if (o.style == "focused") inversion.style = InversionStyle::Focused;
    // A single station is inverted from its own model.
    inversion.profileStyle = ProfileStyle::CurrentStationModel;

    const int jobs = o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    ProfileData p;
    const OpenResult opened = openProfile(o.file, p, startModelSettingsFrom(settings), {}, jobs);
    if (!opened) {
        std::cerr << "Error in data file: " << opened.reason << '\n';
        return 1;
    }
    const int count = static_cast<int>(p.stations.size());
    std::vector<int> stations;
    if (o.station > 0) {
        if (o.station > count) {
            std::cerr << "No station " << o.station << ": the profile has " << count << " stations\n";
            return 2;
        }
        stations.push_back(o.station - 1);
    } else {
        for (int i = 0; i < count; ++i) stations.push_back(i);
    }

    std::vector<StationRun> runs;
    {
        InterruptGuard guard;
        ProgressBar bar(static_cast<int>(stations.size()));
        runs = invertStations(
            p, stations, inversion, jobs, [] { return interrupted == 0; }, [&](int) { bar.stationDone(); });
        bar.finish();
    }

    printTable(p, stations, runs);

    // The observations go beside the model file, so the input is never
    // rewritten (when that is the input itself, it already holds them).
    std::filesystem::path data(o.output);
    data.replace_extension(".tvd");
    p.fileName = std::filesystem::absolute(data).string();
    std::error_code ec;
    const bool isInput = std::filesystem::equivalent(data, o.file, ec);
    const IoResult w =
        isInput ? writeFileAtomically(o.output, modelFileText(p)) : writeModelFile(o.output, p);
    if (!w) {
        std::cerr << "Cannot write " << o.output << ": " << w.reason << '\n';
        return 1;
    }
    std::cout << "Model file written to " << o.output << " with its field data " << p.fileName << '\n';
    if (interrupted) {
        std::cerr << "Interrupted: the stations not yet inverted keep their models\n";
        return 130;
    }
    return 0;
}

}  // namespace

void addInvertCommand(CLI::App& app) {
    auto o = std::make_shared<InvertOptions>();
    CLI::App* cmd = app.add_subcommand(
        "invert", "Invert every station (or one) from its own model and write the model file");
    cmd->add_option("file", o->file, "Field data (.tvd: start models are built first) or model file (.tvx)")
        ->required();
    cmd->add_option("-o,--output", o->output, "Model file (.tvx) to write")->required();
    cmd->add_option("--settings", o->settingsFile, "Settings file (.in) to take the start-model and inversion setup from");
    cmd->add_option("--station", o->station, "Invert only this station (1 = the first along the profile)")
        ->check(CLI::PositiveNumber);
    cmd->add_option("--iterations", o->iterations, "Iterations (default: the settings' \"Iterations\")")
        ->check(CLI::Range(1, 300));
    cmd->add_option("--style", o->style, "Inversion style")
        ->check(CLI::IsMember({"standart", "smooth", "focused"}));
    cmd->add_option("--jobs", o->jobs, "Stations inverted at the same time (default: all cores)")
        ->check(CLI::NonNegativeNumber);
    cmd->callback([o]() {
        std::cout.flush();
        if (const int rc = runInvert(*o); rc != 0) throw CLI::RuntimeError(rc);
    });
}

}  // namespace telvor::cli
