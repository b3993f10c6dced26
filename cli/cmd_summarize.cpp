// `summarize MODEL.tvx [--station N] --param resistivity --level 20 -o OUT.tvx`:
// layer summarization in batch, on one station or on every station.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "cli/command_support.hpp"
#include "cli/commands.hpp"
#include "core/data/model_file.hpp"
#include "core/editing/layer_summary.hpp"
#include "core/forward/station_forward.hpp"
#include "core/util/text.hpp"

namespace telvor::cli {

namespace {

// level is checked to lie from 0 to SummaryMaxLevel. param is accepted in any letter case and
// lowered before use.
struct SummarizeOptions {
    std::string file;
    std::string output;
    std::string station;  // name or number from 1; empty: every station
    std::string param = "resistivity";
    double level = 20.0;
    bool json = false;
};

// One outcome per visited station, in profile order. layersAfter starts equal to layersBefore, and
// the two errors stay 0 unless a summary succeeded; the reports show them only for applied
// stations.
struct StationOutcome {
    int index = 0;
    int layersBefore = 0;
    int layersAfter = 0;
    bool applied = false;
    double errorBefore = 0.0;
    double errorAfter = 0.0;
};

// Every station in the chosen range is summarized and its misfit measured before and after. The
// whole profile is then written to the output, and a JSON or table report follows. Returns 1 on a
// bad station, a failed single-station summary, or a write failure.
int runSummarize(const SummarizeOptions& o) {
    if (!checkOutputs({{o.output, "the model file"}})) return 1;
    ProfileData p;
    if (!loadProfile(o.file, p)) return 1;
    // The range is inclusive; with no stations last is -1, so the loop does nothing and the
    // unchanged profile is still written.
    int first = 0, last = static_cast<int>(p.stations.size()) - 1;
    if (!o.station.empty()) {
        const std::optional<int> s = stationIndex(p, o.station, "--station");
        if (!s) return 1;
        first = last = *s;
    }

    const EditSettings settings;
    // The --param check allows only the two names in any case, so toLower makes e.g.
    // "Permittivity" give row 1 and everything else row 0.
    const int row = toLower(o.param) == "permittivity" ? 1 : 0;
    std::vector<StationOutcome> outcomes;
    for (int i = first; i <= last; ++i) {
        StationData& s = p.stations[static_cast<std::size_t>(i)];
        // Aggregate order is index, layersBefore, layersAfter, so both counts start as the current
        // layer count.
        StationOutcome r{i, s.layerCount(), s.layerCount()};
        const LayerSummary summary = Summarize(s, row, o.level, settings);
        if (summary.success) {
            // Computed before applying so s.misfit holds the unchanged model's error, then
            // computed again after ApplySummary for the new error. The order matters because both
            // values are read from the same field.
            ComputeStation(p, i, true);
            r.errorBefore = s.misfit;
            r.applied = ApplySummary(s, summary);
            ComputeStation(p, i, true);
            r.errorAfter = s.misfit;
            r.layersAfter = s.layerCount();
        }
        outcomes.push_back(r);
    }
    // With --station, a summary that does not apply fails with no file written. Over every
    // station, the file is written even when none applied.
    if (!o.station.empty() && !outcomes.front().applied) {
        std::cerr << "Station " << p.stations[static_cast<std::size_t>(first)].name
                  << ": nothing to apply (the model needs three layers or more and must fall into two groups or more)\n";
        return 1;
    }
    // Writes the whole profile, including the stations that were left unchanged.
    if (const IoResult r = writeFileAtomically(o.output, modelFileText(p)); !r) {
        std::cerr << "Cannot write " << o.output << ": " << r.reason << '\n';
        return 1;
    }

    const int applied = static_cast<int>(std::count_if(outcomes.begin(), outcomes.end(),
                                                       [](const StationOutcome& r) { return r.applied; }));
    if (o.json) {
        // JSON has no NaN or infinity, so a non-finite error is written as null.
        auto number = [](double v) { return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr); };
        nlohmann::json stations = nlohmann::json::array();
        for (const StationOutcome& r : outcomes) {
            nlohmann::json j = {{"name", p.stations[static_cast<std::size_t>(r.index)].name},
                                {"number", r.index + 1},
                                {"layersBefore", r.layersBefore},
                                {"layersAfter", r.layersAfter},
                                {"applied", r.applied}};
            if (r.applied) {
                j["modelErrorBefore"] = number(r.errorBefore);
                j["modelErrorAfter"] = number(r.errorAfter);
            }
            stations.push_back(j);
        }
        std::cout << nlohmann::json{{"file", o.file},     {"output", o.output}, {"param", toLower(o.param)},
                                    {"level", o.level},   {"applied", applied}, {"stations", stations}}
                         .dump(2)
                  << '\n';
        return 0;
    }
    // For applied stations, the last column shows the model error before and after, joined by an
    // arrow.
    std::printf("%-16s %7s %7s %16s\n", "name", "layers", "after", "Model error, %");
    for (const StationOutcome& r : outcomes) {
        const std::string& name = p.stations[static_cast<std::size_t>(r.index)].name;
        if (r.applied)
            std::printf("%-16s %7d %7d %16s\n", name.c_str(), r.layersBefore, r.layersAfter,
                        (modelErrorText(r.errorBefore) + " -> " + modelErrorText(r.errorAfter)).c_str());
        else
            std::printf("%-16s %7d %7s %16s\n", name.c_str(), r.layersBefore, "-", "unchanged");
    }
    std::cout << applied << " of " << outcomes.size() << " stations summarized, models written to " << o.output
              << '\n';
    return 0;
}

}  // namespace

void addSummarizeCommand(CLI::App& app) {
    auto o = std::make_shared<SummarizeOptions>();
    CLI::App* cmd = app.add_subcommand(
        "summarize", "Turn models of many thin layers into blocky ones (layer summarization) and write a model file");
    cmd->add_option("file", o->file, "Model file (.tvx) with its field data, or any profile file")->required();
    cmd->add_option("-o,--output", o->output, "Model file (.tvx) to write")->required();
    cmd->add_option("--station", o->station,
                    "Only this station: its name, or its number (1 = the first along the profile); default: every "
                    "station");
    cmd->add_option("--param", o->param, "Parameter that decides the groups")
        ->check(CLI::IsMember({"resistivity", "permittivity"}, CLI::ignore_case))
        ->capture_default_str();
    cmd->add_option("--level", o->level, "Summarization level, 0 to 100")
        ->check(numberBetween(0.0, SummaryMaxLevel))
        ->capture_default_str();
    cmd->add_flag("--json", o->json, "Print the outcome as JSON");
    cmd->callback([o]() {
        std::cout.flush();
        if (const int rc = runSummarize(*o); rc != 0) throw CLI::RuntimeError(rc);
    });
}

}  // namespace telvor::cli
