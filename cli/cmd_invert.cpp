// `invert DATA.tvd|MODEL.tvx -o OUT.tvx`: every station (or one) inverted,
// start models first for field data; a table of the model errors before and
// after, and the model file written with its field data. Stations inverted
// each from its own model run in parallel; start styles that carry a model
// along the profile, the 1.5D window and a stop at the alarm level run the
// profile inversion station after station.
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>


#include "cli/command_support.hpp"
#include "cli/commands.hpp"
#include "core/data/field_data.hpp"
#include "core/data/model_file.hpp"
#include "core/forward/station_forward.hpp"
#include "core/inversion/depth_of_investigation.hpp"
#include "core/inversion/invert_stations.hpp"
#include "core/inversion/local_minimum_escape.hpp"
#include "core/session/open_profile.hpp"
#include "core/session/profile_inversion.hpp"
#include "core/session/session.hpp"
#include "settings/settings_record.hpp"

namespace telvor::cli {

namespace {

// Options that CLI11 fills in addInvertCommand. A zero, negative or empty value leaves the
// corresponding settings value in place, as the field comments say.
struct InvertOptions {
    std::string file;
    std::string output;
    std::string settingsFile;
    std::string station;  // name or number from 1; empty: every station
    int iterations = 0;
    std::string style;
    int occamLayers = 0;        // 0: the settings' value
    double targetError = -1.0;  // < 0: the settings' value; 0 automatic
    int jobs = 0;
    std::string profileStyle;  // empty: the settings' "Profile style"
    std::string first;         // name or number from 1; empty: from the first station
    int lateral = 0;           // 1.5D window size; 0: off
    int lateralLayers = 1;
    bool lateralThickness = true;
    double weighPower = 1.0;
    bool shiftReduce = false;
    std::string alarm = "continue";
    double alarmError = 0.0;  // 0: the settings' "Alarm if error >"
    bool force = false;       // replace an unrelated field data file beside the output
    bool noEscape = false;    // no second inversion of stranded stations, whatever the settings say
};

// Exit status when the run stops at the alarm level. It sits beside 1 for failures, 2 for a bad
// output name or station, and 130 for an interrupt.
constexpr int ExitStoppedAtAlarm = 3;

// A volatile sig_atomic_t is the kind of object a signal handler may portably write. The stop
// callbacks below poll it during the inversion.
volatile std::sig_atomic_t interrupted = 0;
// Has C linkage because it is handed to std::signal. It only sets the flag.
extern "C" void onInterrupt(int) { interrupted = 1; }

// Restores the previous Ctrl-C handler when the command ends.
class InterruptGuard {
public:
    // Installs the handler and clears the flag so that an earlier interrupt does not stop this
    // run. `previous_` keeps whatever std::signal returned.
    InterruptGuard() : previous_(std::signal(SIGINT, onInterrupt)) { interrupted = 0; }
    ~InterruptGuard() { std::signal(SIGINT, previous_); }
    // Not copyable, so the earlier handler is restored exactly once.
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    void (*previous_)(int);
};

// Prints one row per requested station; `stations[i]` and `out[i]` belong together. The depths are
// computed for the whole profile and indexed by the profile index, not by i.
void printTable(ProfileData& p, const std::vector<int>& stations, const std::vector<StationRun>& out) {
    const std::vector<DepthOfInvestigation> doi = profileDepthsOfInvestigation(p);
    std::printf("%-16s %7s %10s %22s %21s %24s  %s\n", "station", "layers", "iterations", "Model error before, %",
                "Model error after, %", "DOI (conservative), m", "note");
    for (std::size_t i = 0; i < stations.size(); ++i) {
        const StationData& s = p.stations[static_cast<std::size_t>(stations[i])];
        const StationRun& r = out[i];
        // Shows "skipped" when the run never reached the station, "-" when it was reached but not
        // inverted, and the iteration count otherwise.
        std::string iterations = !r.done ? "skipped" : r.result.inverted ? std::to_string(r.result.iterations) : "-";
        // A station the run did not change says why.
        std::string note = r.result.startKept == StartKept::NothingBetter     ? "start model kept: no better fit"
                           : r.result.startKept == StartKept::WorseModelError ? "start model kept: larger model error"
                                                                              : "";
        if (r.result.neighboursLeftOut > 0)
            note += (note.empty() ? "" : "; ") + std::to_string(r.result.neighboursLeftOut) +
                    " neighbours left out (other layer count)";
        // The smooth style says what it aimed at and how smooth it ended.
        if (std::isfinite(r.result.targetError)) {
            char mu[32];
            // "%.3g" of a double fits the 32-byte buffer, and snprintf bounds the write
            // regardless.
            std::snprintf(mu, sizeof mu, "%.3g", r.result.finalMu);
            note += (note.empty() ? "" : "; ") + std::string("target ") + modelErrorText(r.result.targetError) +
                    " %, reached " + modelErrorText(s.misfit) + " %, mu " + mu;
        }
        // The two leading spaces separate a note from the DOI column; rows without a note end at
        // that column.
        if (!note.empty()) note = "  " + note;
        std::printf("%-16s %7d %10s %22s %21s %24s%s\n", s.name.c_str(), s.layerCount(), iterations.c_str(),
                    modelErrorText(r.modelErrorBefore).c_str(), modelErrorText(s.misfit).c_str(),
                    doiText(doi[static_cast<std::size_t>(stations[i])]).c_str(), note.c_str());
    }
}

// Copies each parameter kind's initial value and limits, plus the thickness row's, into the
// settings the Session is built with.
EditSettings editSettingsOf(const Settings& s) {
    EditSettings e;
    for (int k = 0; k < ParamKindCount; ++k) {
        e.DefaultValue[k] = s.defaults[k].initial;
        e.DefaultParameterLimits[k] = {s.defaults[k].min, s.defaults[k].max};
    }
    e.DefaultThickness = s.defaults[ThicknessRow].initial;
    e.DefaultThicknessLimits = {s.defaults[ThicknessRow].min, s.defaults[ThicknessRow].max};
    return e;
}

// The profile inversion from `stations.front()` to `stations.back()`, one
// station after the other through a session, as the program runs it.
std::vector<StationRun> runProfile(ProfileData& p, const std::vector<int>& stations, const InversionSettings& inversion,
                                   const Settings& settings, const InvertOptions& o, bool& stoppedAtAlarm,
                                   EscapeResult& escape) {
    // Sized to every requested station. modelErrorBefore is filled in advance so that stations the
    // run never reaches still show their current error.
    std::vector<StationRun> runs(stations.size());
    for (std::size_t i = 0; i < stations.size(); ++i)
        runs[i].modelErrorBefore = p.stations[static_cast<std::size_t>(stations[i])].misfit;
    Session session(editSettingsOf(settings));
    // The session tidies every station it takes; only the stations the run
    // inverts come back from it.
    session.replaceProfile(p);
    // The command-line level wins when it is above 0. Its check allows only 0.1 to 100, so 0 means
    // unset.
    const double alarmError = o.alarmError > 0.0 ? o.alarmError : settings.alarmError;

    StationProgress bar("Inverting", static_cast<int>(stations.size()));
    ProfileRunCallbacks cb;
    // Polled during the inversion. On Ctrl-C it asks the session to stop and returns false.
    cb.inversion.progress = [&](const InversionProgress&) {
        if (interrupted) session.requestStop();
        return interrupted == 0;
    };
    cb.stationDone = [&](int, const InversionResult&) { bar.stationDone(); };
    // With `--alarm continue` it returns true and the run goes on. With "stop" it closes the
    // progress bar before printing, then returns false to end the run at that station.
    cb.confirmBigError = [&](int station, double error) {
        if (o.alarm != "stop") return true;
        bar.finish();
        std::cerr << "Very big model error at station " << session.profile().stations[station].name << ": "
                  << modelErrorText(error) << " % (alarm level " << alarmError << " %); the run stops there\n";
        return false;
    };
    const ProfileRunResult run = InvertProfile(session, stations.front(), stations.back(), inversion, alarmError, cb);
    // The bar is finished here only when the run was not cancelled, because the alarm path has
    // already finished it.
    if (!run.cancelled) bar.finish();
    stoppedAtAlarm = run.cancelled;
    escape = run.escape;
    for (const ProfileStationRun& r : run.stations) {
        // The offset from stations.front() is a valid index into `runs` because the requested
        // stations are consecutive, from `from` to `to`.
        const std::size_t i = static_cast<std::size_t>(r.station - stations.front());
        runs[i].done = true;
        runs[i].modelErrorBefore = r.modelErrorBefore;
        runs[i].result = r.result;
        // Copies the session's station back into p, so the table and the written file see the
        // inverted model.
        p.stations[static_cast<std::size_t>(r.station)] = session.profile().stations[static_cast<std::size_t>(r.station)];
    }
    return runs;
}

// The field data written beside the model file: refused when that would
// replace a file other than the one the profile was read from, unless it
// already holds these very data or the user asked for it.
bool mayWriteFieldData(const std::filesystem::path& data, const InvertOptions& o, const ProfileData& p) {
    std::error_code ec;
    // With --force, or when no such file exists, the write goes ahead. The error_code overloads
    // report problems instead of throwing.
    if (o.force || !std::filesystem::exists(data, ec)) return true;
    // The input file, or the field data the profile was read from, may be written over.
    if (std::filesystem::equivalent(data, o.file, ec) || std::filesystem::equivalent(data, p.fileName, ec))
        return true;
    // Any other existing file is accepted only if its bytes equal the text these field data would
    // be written as.
    std::ifstream in(data, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (text.str() == observedDataText(p)) return true;
    std::cerr << "Refused: " << data.string() << " exists and holds other field data; the model file's field data "
              << "are written beside it under that name. Choose another output name, or add --force to replace it\n";
    return false;
}

int runInvert(const InvertOptions& o) {
    // The field data file takes the output's name with a .tvd extension; for example, out.tvx
    // gives out.tvd.
    std::filesystem::path data(o.output);
    data.replace_extension(".tvd");
    // An output already ending in .tvd would give both files one name, so the command refuses with
    // status 2.
    if (data == std::filesystem::path(o.output)) {
        std::cerr << "The model file needs a name of its own (.tvx): its field data are written beside it as "
                  << data.string() << '\n';
        return 2;
    }
    // Both outputs are checked before the settings and profile are loaded.
    if (!checkOutputs({{o.output, "the model file"}, {data.string(), "its field data"}})) return 1;
    Settings settings;
    if (!loadSettingsFile(o.settingsFile, settings)) return 1;
    if (o.iterations > 0) settings.maxIterations = o.iterations;
    // Each profile-style name maps to settings value 0, 1 or 2. An empty option leaves the
    // settings' value.
    if (o.profileStyle == "current") settings.profileInversionStyle = 0;
    if (o.profileStyle == "start") settings.profileInversionStyle = 1;
    if (o.profileStyle == "previous") settings.profileInversionStyle = 2;
    // The 1.5D window is enabled only when `lateral` is above 0. Its other fields are copied
    // whether or not it is enabled.
    settings.runTime.inversion15d.enable = o.lateral > 0;
    settings.runTime.inversion15d.windowSize = o.lateral;
    settings.runTime.inversion15d.layersNumber = o.lateralLayers;
    settings.runTime.inversion15d.invertThicknesses = o.lateralThickness;
    settings.runTime.inversion15d.weighPower = o.weighPower;
    settings.runTime.inversion15d.shiftReduce = o.shiftReduce;
    // Derived after the settings edits so that they carry into it; the command-line style, layer
    // count, target and escape overrides then apply on top.
    InversionSettings inversion = inversionSettingsFrom(settings);
    if (o.iterations > 0) inversion.iterations = o.iterations;  // below the setup's 3 too
    if (o.style == "standart" || o.style == "standard") inversion.style = InversionStyle::Standart;
    if (o.style == "smooth") inversion.style = InversionStyle::Smooth;
    if (o.style == "focused") inversion.style = InversionStyle::Focused;
    if (o.style == "occam") inversion.style = InversionStyle::Occam;
    if (o.occamLayers > 0) inversion.occamLayers = o.occamLayers;
    if (o.targetError >= 0.0) inversion.targetError = o.targetError;
    if (o.noEscape) inversion.escapeLocalMinima = false;

    // hardware_concurrency may return 0, and the max with 1u guarantees at least one job.
    const int jobs = o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    ProfileData p;
    const OpenResult opened = openProfile(o.file, p, startModelSettingsFrom(settings), {}, jobs);
    printWarnings(opened.warnings);
    if (!opened) {
        std::cerr << "Error in data file: " << opened.reason << '\n';
        return 1;
    }
    warnPhysicalDisplacement(p);
    const int count = static_cast<int>(p.stations.size());
    int from = 0, to = count - 1;
    // `--station` sets both ends to one index. `--first` sets only the start, so the run goes on
    // to the last station.
    if (!o.station.empty() || !o.first.empty()) {
        const std::optional<int> s = o.station.empty() ? stationIndex(p, o.first, "--first")
                                                       : stationIndex(p, o.station, "--station");
        // An unknown station name or number gives status 2.
        if (!s) return 2;
        from = *s;
        if (!o.station.empty()) to = *s;
    }
    // Checked only after opening, because the check needs the profile's field data text and file
    // name.
    if (!mayWriteFieldData(data, o, p)) return 1;
    std::vector<int> stations;
    for (int i = from; i <= to; ++i) stations.push_back(i);
    // One station is inverted from its own model.
    if (stations.size() == 1) inversion.profileStyle = ProfileStyle::CurrentStationModel;

    // Runs station after station when the start model is carried along the profile, when 1.5D is
    // on, or when the alarm must stop the run. Otherwise the stations are inverted independently
    // in parallel.
    const bool sequential = inversion.profileStyle != ProfileStyle::CurrentStationModel || inversion.lateral.enable ||
                            o.alarm == "stop";
    std::vector<StationRun> runs;
    bool stoppedAtAlarm = false;
    EscapeResult escape;
    {
        // The guard's scope ends before the table is printed, so the earlier Ctrl-C handler is
        // back for the writing. The `interrupted` flag stays set for the checks below.
        InterruptGuard guard;
        if (sequential) {
            runs = runProfile(p, stations, inversion, settings, o, stoppedAtAlarm, escape);
        } else {
            StationProgress bar("Inverting", static_cast<int>(stations.size()));
            runs = invertStations(
                p, stations, inversion, jobs, [] { return interrupted == 0; }, [&](int) { bar.stationDone(); });
            bar.finish();
            // The second inversion of stranded stations runs only when it is enabled, the run was
            // not interrupted, and there is more than one station.
            if (inversion.escapeLocalMinima && !interrupted && stations.size() > 1)
                escape = escapeLocalMinima(p, stations, inversion, jobs, [] { return interrupted == 0; });
        }
    }

    printTable(p, stations, runs);
    warnPhysicalDisplacementModels(p);
    for (const EscapeStation& e : escape.stations)
        std::cout << "Station " << p.stations[static_cast<std::size_t>(e.station)].name << " left at "
                  << modelErrorText(e.errorBefore) << " %, inverted again from " << e.starts << " starts: "
                  << (e.rescued ? "rescued at " + modelErrorText(e.errorAfter) + " %" : "no better fit") << '\n';

    // The observations go beside the model file, so the input is never
    // rewritten (when that is the input itself, or the field data the
    // profile was read from, it already holds them).
    std::error_code ec;
    const bool isInput =
        std::filesystem::equivalent(data, o.file, ec) || std::filesystem::equivalent(data, p.fileName, ec);
    // The model file refers to its field data by this absolute path.
    p.fileName = std::filesystem::absolute(data).string();
    const IoResult w =
        isInput ? writeFileAtomically(o.output, modelFileText(p)) : writeModelFile(o.output, p);
    if (!w) {
        std::cerr << "Cannot write " << o.output << ": " << w.reason << '\n';
        return 1;
    }
    std::cout << "Model file written to " << o.output << " with its field data " << p.fileName << '\n';
    // The file is written before this check, so an interrupted run still saves the stations
    // inverted so far. It returns 130 instead of 0.
    if (interrupted) {
        std::cerr << "Interrupted: the stations not yet inverted keep their models\n";
        return 130;
    }
    // Status 3 when the run stopped at the alarm level, and 0 otherwise.
    return stoppedAtAlarm ? ExitStoppedAtAlarm : 0;
}

}  // namespace

void addInvertCommand(CLI::App& app) {
    // Held by shared_ptr so that the callback lambda keeps the options alive after this function
    // returns.
    auto o = std::make_shared<InvertOptions>();
    CLI::App* cmd = app.add_subcommand(
        "invert", "Invert every station (or one) from its own model and write the model file");
    cmd->add_option("file", o->file, "Field data (.tvd: start models are built first) or model file (.tvx)")
        ->required();
    cmd->add_option("-o,--output", o->output, "Model file (.tvx) to write")->required();
    cmd->add_option("--settings", o->settingsFile, "Settings file (.in) to take the start-model and inversion setup from");
    cmd->add_option("--station", o->station,
                    "Invert only this station: its name, or its number (1 = the first along the profile)");
    cmd->add_option("--iterations", o->iterations, "Iterations (default: the settings' \"Iterations\")")
        ->check(wholeNumberBetween(1, 300));
    cmd->add_option("--style", o->style, "Inversion style (standard is also spelt standart, as in the program)")
        ->check(CLI::IsMember({"standard", "standart", "smooth", "focused", "occam"}));
    cmd->add_option("--occam-layers", o->occamLayers,
                    "occam: layers of the smooth model (default: the settings' value, 25)")
        ->check(wholeNumberBetween(5, 60));
    cmd->add_option("--target-error", o->targetError,
                    "occam: target model error in percent; 0 = automatic, 1.1 times that of a few-layer run "
                    "(default: the settings' \"Target error, %\")")
        ->check(numberBetween(0.0, 100.0));
    addJobsOption(cmd, o->jobs, "Stations inverted at the same time (default: all cores)");
    addPhysicalDisplacementFlag(cmd);
    cmd->add_option("--profile-style", o->profileStyle,
                    "Start model of each station: its own (current), the first station's (start) or the one "
                    "inverted before it (previous); default: the settings' \"Profile style\"")
        ->check(CLI::IsMember({"current", "start", "previous"}));
    cmd->add_option("--first", o->first, "Invert from this station (a name, or 1 = the first) to the last")
        ->excludes("--station");
    cmd->add_option("--lateral", o->lateral, "1.5D inversion with this many neighbouring stations on each side")
        ->check(wholeNumberBetween(0, 20));
    cmd->add_option("--lateral-layers", o->lateralLayers, "1.5D: top layers each neighbour fits freely")
        ->check(wholeNumberBetween(1, 5));
    // One boolean with a negated form: `--no-lateral-thickness` sets it false, and it defaults to
    // true.
    cmd->add_flag("--lateral-thickness,!--no-lateral-thickness", o->lateralThickness,
                  "1.5D: neighbours also fit their top thicknesses (default) or not");
    cmd->add_option("--weigh-power", o->weighPower,
                    "1.5D: neighbours' data weighted by 1/(distance in stations + 1)^P (default 1)");
    cmd->add_flag("--shift-reduce", o->shiftReduce, "1.5D: a shift of component 1 per station");
    cmd->add_option("--alarm", o->alarm,
                    "At a model error above the alarm level: continue, or stop the run there (exit status 3)")
        ->check(CLI::IsMember({"continue", "stop"}));
    cmd->add_option("--alarm-error", o->alarmError,
                    "Alarm level in percent (default: the settings' \"Alarm if error >\")")
        ->check(numberBetween(0.1, 100.0));
    cmd->add_flag("--no-escape", o->noEscape,
                  "Do not invert a station left far above its neighbours' model errors again from their models "
                  "and a half-space (on unless the settings' \"EscapeLocalMinima\" is 0)");
    cmd->add_flag("--force", o->force,
                  "Replace an existing field data file beside the model file that holds other data");
    cmd->callback([o]() {
        std::cout.flush();
        // A non-zero status, including 3 and 130, is thrown as CLI::RuntimeError so the
        // application exits with it.
        if (const int rc = runInvert(*o); rc != 0) throw CLI::RuntimeError(rc);
    });
}

}  // namespace telvor::cli
