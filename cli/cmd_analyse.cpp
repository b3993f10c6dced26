// `analyse MODEL.tvx --station N`: how well a station's data determine its
// model: the correlation matrix of its values, the model error over a grid
// of two values, and the equivalent models within an error threshold.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "cli/command_support.hpp"
#include "cli/commands.hpp"
#include "core/forward/station_forward.hpp"
#include "core/inversion/correlation_matrix.hpp"
#include "core/inversion/equivalence.hpp"
#include "core/inversion/error_contour.hpp"
#include "core/session/open_profile.hpp"
#include "core/util/text.hpp"
#include "settings/settings_record.hpp"

namespace telvor::cli {

namespace {

// Filled in by CLI11 from the command line and read by runAnalyse through a shared pointer the
// callback holds.
struct AnalyseOptions {
    std::string file;
    std::string settings;
    std::string station;  // name or number from 1
    bool correlation = false;
    std::vector<std::string> contour;  // KIND1 LAYER1 KIND2 LAYER2
    std::string equivalence;           // KIND
    double threshold = 3.0;
    bool json = false;
};

// Quantity of a kind name: 0 resistivity, 1 permittivity, 2 thickness; -1 unknown.
int quantityOf(const std::string& name) {
    if (name == "rho" || name == "resistivity" || name == "r") return 0;
    if (name == "eps" || name == "permittivity" || name == "e") return 1;
    if (name == "h" || name == "thickness") return 2;
    return -1;
}

// Any quantity other than 0 or 1 prints as "h".
const char* shortName(int quantity) { return quantity == 0 ? "rho" : quantity == 1 ? "eps" : "h"; }

// Layers are zero-based inside and one-based in labels: label(0, 2) is "rho3".
std::string label(int quantity, int layer) { return shortName(quantity) + std::to_string(layer + 1); }

// JSON has no NaN or infinity, so missing and non-finite values become null.
nlohmann::json jsonNumber(double v) {
    if (isMissing(v) || !std::isfinite(v)) return nullptr;
    return v;
}

nlohmann::json jsonList(const arofdouble& values) {
    nlohmann::json a = nlohmann::json::array();
    for (double v : values) a.push_back(jsonNumber(v));
    return a;
}

// "*" for missing or non-finite values, else fixed decimals: cell(0.456, 2) is "0.46".
std::string cell(double v, int decimals) {
    if (isMissing(v) || !std::isfinite(v)) return "*";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string value(double v) { return isMissing(v) || !std::isfinite(v) ? "*" : formatNumber(2, true, v); }

nlohmann::json correlationJson(const CorrelationMatrixResult& c) {
    nlohmann::json cols = nlohmann::json::array();
    for (const CorrelationColumn& col : c.columns)
        cols.push_back({{"name", label(col.kind, col.layer)}, {"free", col.free}});
    nlohmann::json r = nlohmann::json::array();
    for (const arofdouble& row : c.r) r.push_back(jsonList(row));
    return {{"columns", cols}, {"r", r}, {"par", jsonList(c.par)}, {"min", jsonList(c.min)}, {"max", jsonList(c.max)}};
}

// A 6-character label column and 10-wide cells; row i is labelled with columns[i], so r needs one
// row per column.
void printCorrelation(const CorrelationMatrixResult& c) {
    std::cout << "Correlation matrix\n";
    std::printf("%-6s", "");
    for (const CorrelationColumn& col : c.columns) std::printf(" %10s", label(col.kind, col.layer).c_str());
    std::printf("\n");
    for (std::size_t i = 0; i < c.columns.size(); ++i) {
        std::printf("%-6s", label(c.columns[i].kind, c.columns[i].layer).c_str());
        for (double v : c.r[i]) std::printf(" %10s", cell(v, 2).c_str());
        std::printf("\n");
    }
    // The three summary rows are walked through pointers, printed with the same layout as the
    // matrix rows.
    for (const auto& [name, row] : {std::pair{"par", &c.par}, std::pair{"min", &c.min}, std::pair{"max", &c.max}}) {
        std::printf("%-6s", name);
        for (double v : *row) std::printf(" %10s", value(v).c_str());
        std::printf("\n");
    }
}

nlohmann::json axisJson(const ContourAxis& a) {
    return {{"name", label(a.kind, a.layer)},
            {"logarithmic", a.logarithmic},
            {"samples", jsonList(a.samples)},
            {"axis", jsonList(a.axis)}};
}

// Rows follow the first axis and columns the second: error[j] is printed against first.samples[j],
// so error needs one row per first-axis sample.
void printContour(const ErrorContour& g) {
    std::cout << "Model error, % (rows " << label(g.first.kind, g.first.layer) << ", columns "
              << label(g.second.kind, g.second.layer) << ")\n";
    std::printf("%10s", "");
    for (double v : g.second.samples) std::printf(" %9s", value(v).c_str());
    std::printf("\n");
    for (std::size_t j = 0; j < g.error.size(); ++j) {
        std::printf("%10s", value(g.first.samples[j]).c_str());
        for (double e : g.error[j]) std::printf(" %9s", cell(e, 3).c_str());
        std::printf("\n");
    }
}

// The sign is added only for positive steps, since to_string already writes the minus: step 3
// gives "rho2 x1.1^+3", step -2 gives "x1.1^-2", step 0 gives "x1.1^0".
std::string stepText(const EquivalentModel& m) {
    return label(m.steppedKind, m.steppedLayer) + " x1.1^" + (m.step > 0 ? "+" : "") + std::to_string(m.step);
}

nlohmann::json equivalenceJson(const EquivalenceResult& r, int kind, double threshold) {
    nlohmann::json models = nlohmann::json::array();
    for (const EquivalentModel& m : r.models)
        models.push_back({{"stepped", label(m.steppedKind, m.steppedLayer)},
                          {"step", m.step},
                          {"error", jsonNumber(m.error)},
                          {"values", jsonList(m.values)},
                          {"thick", jsonList(m.thick)}});
    return {{"kind", shortName(kind)}, {"threshold", threshold}, {"modelError", jsonNumber(r.modelError)},
            {"models", models}};
}

// Any kind other than 0 is printed under the second heading word.
void printEquivalence(const EquivalenceResult& r, int kind, double threshold) {
    std::cout << "Models of " << (kind == 0 ? "Resistivity" : "Permebility") << " within " << value(threshold)
              << " % (the model's own error " << modelErrorText(r.modelError) << " %): " << r.models.size() << '\n';
    for (const EquivalentModel& m : r.models) {
        std::printf("%-14s %8s %%  %s:", stepText(m).c_str(), cell(m.error, 3).c_str(), shortName(kind));
        for (double v : m.values) std::printf(" %s", value(v).c_str());
        std::printf("  h:");
        for (double v : m.thick) std::printf(" %s", value(v).c_str());
        std::printf("\n");
    }
}

// Returns 0 on success, 1 when the settings or data file fail, and 2 for bad arguments or an
// unusable contour; arguments are checked before any file is read.
int runAnalyse(const AnalyseOptions& o) {
    if (!o.correlation && o.contour.empty() && o.equivalence.empty()) {
        std::cerr << "Nothing to do: give --correlation, --contour or --equivalence\n";
        return 2;
    }
    // Left at zero when --contour is absent; the loop below then does not run.
    int contourKinds[2] = {0, 0}, contourLayers[2] = {0, 0};
    // CLI11's expected(4) gives exactly four words, read as two kind-layer pairs.
    for (int i = 0; i < 2 && !o.contour.empty(); ++i) {
        contourKinds[i] = quantityOf(o.contour[2 * i]);
        const double layer = parseNumber(o.contour[2 * i + 1]);
        // The layer must be a whole number from 1 to 1000: "3" becomes index 2, while "2.5", "0"
        // or a non-number are rejected, as is an unknown kind.
        if (isMissing(layer) || layer != std::floor(layer) || layer < 1 || layer > 1000 || contourKinds[i] < 0) {
            std::cerr << "--contour takes KIND LAYER KIND LAYER: kinds rho, eps or h, layers from 1\n";
            return 2;
        }
        contourLayers[i] = static_cast<int>(layer) - 1;
    }
    // Only rho or eps are taken here: "h" maps to 2 and is rejected, so -1 means no equivalence
    // run.
    const int equivalenceKind = o.equivalence.empty() ? -1 : quantityOf(o.equivalence);
    if (!o.equivalence.empty() && (equivalenceKind < 0 || equivalenceKind > 1)) {
        std::cerr << "--equivalence takes rho or eps\n";
        return 2;
    }

    Settings settings;
    if (!loadSettingsFile(o.settings, settings)) return 1;
    ProfileData p;
    const OpenResult opened = openProfile(o.file, p, startModelSettingsFrom(settings));
    printWarnings(opened.warnings);
    if (!opened) {
        std::cerr << "Error in data file: " << opened.reason << '\n';
        return 1;
    }
    warnPhysicalDisplacement(p);
    // Returns 2 when the station argument matches no station.
    const std::optional<int> found = stationIndex(p, o.station, "--station");
    if (!found) return 2;
    const int station = *found;
    const InversionSettings inversion = inversionSettingsFrom(settings);
    // Default edit settings serve as the scales for the correlation matrix and the contour grid.
    const EditSettings scales;
    const StationData& s = p.stations[static_cast<std::size_t>(station)];

    // The JSON document is filled in either mode but printed only with --json; text output is
    // printed as each part finishes.
    nlohmann::json j;
    j["file"] = o.file;
    j["station"] = s.name;
    j["modelError"] = jsonNumber(s.misfit);
    // Printed only in text mode, so the JSON output stays one document.
    if (!o.json) std::cout << "Station " << s.name << ", model error " << modelErrorText(s.misfit) << " %\n";

    if (o.correlation) {
        const CorrelationMatrixResult c = CorrelationMatrix(p, station, inversion, scales);
        if (o.json)
            j["correlation"] = correlationJson(c);
        else
            printCorrelation(c);
    }
    if (!o.contour.empty()) {
        const ErrorContour g = ErrorContourGrid(p, station, contourKinds[0], contourLayers[0], contourKinds[1],
                                                contourLayers[1], scales);
        // A failed grid ends the command with 2; in text mode any correlation table is already
        // out, in JSON mode nothing has been printed yet.
        if (!g.ok) {
            std::cerr << "No contour grid: " << g.reason << '\n';
            return 2;
        }
        nlohmann::json grid = nlohmann::json::array();
        for (const arofdouble& row : g.error) grid.push_back(jsonList(row));
        if (o.json)
            j["contour"] = {{"first", axisJson(g.first)}, {"second", axisJson(g.second)}, {"error", grid}};
        else
            printContour(g);
    }
    // Runs only when --equivalence gave a valid kind.
    if (equivalenceKind >= 0) {
        const EquivalenceResult r = EquivalentModels(p, station, equivalenceKind, o.threshold, inversion);
        if (o.json)
            j["equivalence"] = equivalenceJson(r, equivalenceKind, o.threshold);
        else
            printEquivalence(r, equivalenceKind, o.threshold);
    }
    // Dumped once at the end with two-space indentation, after all requested parts are in.
    if (o.json) std::cout << j.dump(2) << '\n';
    return 0;
}

}  // namespace

// The options live in a shared pointer so they outlive this function, for the callback that runs
// after parsing.
void addAnalyseCommand(CLI::App& app) {
    auto o = std::make_shared<AnalyseOptions>();
    CLI::App* cmd = app.add_subcommand(
        "analyse", "Correlation matrix, model error grid and equivalent models of a station's model");
    cmd->add_option("file", o->file, "Model file (.tvx; field data get start models first)")->required();
    cmd->add_option("--station", o->station, "Station: its name, or its number (1 = the first along the profile)")
        ->required();
    cmd->add_option("--settings", o->settings, "Settings file (.in): start models, inverted kinds, inversion setup")
        ->check(CLI::ExistingFile);
    cmd->add_flag("--correlation", o->correlation, "Correlation matrix of the free values with par/min/max rows");
    cmd->add_option("--contour", o->contour,
                    "Model error over 9 x 9 values of two elements: KIND1 LAYER1 KIND2 LAYER2 (kinds rho, eps, h)")
        ->expected(4);
    cmd->add_option("--equivalence", o->equivalence, "Equivalent models of this parameter (rho or eps)");
    cmd->add_option("--threshold", o->threshold, "Model error threshold of the equivalent models, percent")
        ->check(numberAbove(0.0));
    cmd->add_flag("--json", o->json, "Print JSON for scripts");
    addPhysicalDisplacementFlag(cmd);
    // Standard output is flushed first; a nonzero code is thrown as CLI::RuntimeError so CLI11
    // ends the program with that code.
    cmd->callback([o]() {
        std::cout.flush();
        if (const int rc = runAnalyse(*o); rc != 0) throw CLI::RuntimeError(rc);
    });
}

}  // namespace telvor::cli
