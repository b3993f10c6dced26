// `info FILE`: what a profile file holds, as text or JSON.
#include <cmath>
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "cli/command_support.hpp"
#include "cli/commands.hpp"
#include "core/data/field_data.hpp"
#include "core/forward/station_forward.hpp"
#include "core/inversion/depth_of_investigation.hpp"
#include "core/session/open_profile.hpp"
#include "core/util/text.hpp"
#include "settings/settings_file.hpp"

namespace telvor::cli {

namespace {

// Options that CLI11 fills in addInfoCommand. An empty `settings` leaves the built-in values for
// the start models.
struct InfoOptions {
    std::string file;
    std::string settings;
    bool json = false;
};

// Maps the MissingValue sentinel, NaN and infinities to JSON null, so every value written is a
// plain number or null.
nlohmann::json jsonNumber(double v) {
    if (v == MissingValue || !std::isfinite(v)) return nullptr;
    return v;
}

// Opens the profile as the program does, computes the depths of investigation and the smooth-model
// count, then prints either JSON or a text table. Returns 1 when the settings or the profile
// cannot be loaded, and 0 otherwise.
int runInfo(const InfoOptions& o) {
    // Opened as the program opens it: start models for field data, then every
    // station's response and model error.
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
    const int style = p.componentStyle();
    const auto& labels = p.labels().fileLabels;
    // One entry per station, in the same order as p.stations. doiNumber gives null for an entry
    // whose `ok` is false.
    const std::vector<DepthOfInvestigation> doi = profileDepthsOfInvestigation(p);
    auto doiNumber = [&](std::size_t i, bool conservative) -> nlohmann::json {
        if (!doi[i].ok) return nullptr;
        return conservative ? doi[i].conservative : doi[i].standard;
    };

    // The smooth many-layer ("Occam") models: every thickness fixed, growing
    // geometrically. Their run's target and final mu are not kept in the
    // model file (the invert table prints them).
    auto smoothModel = [](const StationData& s) {
        // A smooth model needs at least 5 layers and 2 thicknesses. Each thickness must also be
        // fixed and greater than zero; the negated comparison rejects NaN as well.
        if (s.layerCount() < 5 || s.thick.size() < 2) return false;
        for (std::size_t l = 0; l < s.thick.size(); ++l) {
            if (l >= s.thickFixed.size() || !s.thickFixed[l] || !(s.thick[l] > 0.0)) return false;
            // From the third thickness on, each ratio to the one before must lie within 1 % of
            // thick[1]/thick[0]. Example: 10, 12, 14.4, 17.28 all have ratio 1.2 and pass. In 10,
            // 12, 15 the last ratio is 1.25, and 0.05 exceeds 0.012, so it fails.
            if (l >= 2 && std::fabs(s.thick[l] / s.thick[l - 1] - s.thick[1] / s.thick[0]) > 0.01 * s.thick[1] / s.thick[0])
                return false;
        }
        return true;
    };
    // This count is used only for the closing note of the text output.
    int smoothCount = 0;
    for (const StationData& s : p.stations) smoothCount += smoothModel(s) ? 1 : 0;

    if (o.json) {
        nlohmann::json j;
        j["file"] = o.file;
        j["fieldDataFile"] = p.fileName;
        // header[0], header[1] and header[2] are the height and the two spacings, in the same
        // order as the text output prints them.
        j["header"] = {{"height", p.header[0]}, {"spacing1", p.header[1]}, {"spacing2", p.header[2]},
                       {"componentStyle", style}};
        j["components"] = {labels[1], labels[2]};
        nlohmann::json freq = nlohmann::json::array();
        // Each period is converted to a frequency. The JSON keeps both the frequencies and the raw
        // periods.
        for (double t : p.periods) freq.push_back(frequencyOfPeriod(t));
        j["frequencies"] = freq;
        j["periods"] = p.periods;
        nlohmann::json stations = nlohmann::json::array();
        for (std::size_t i = 0; i < p.stations.size(); ++i) {
            const StationData& s = p.stations[i];
            stations.push_back({{"name", s.name},
                                {"x", s.x},
                                {"elevation", parseNumber(elevationText(p, s))},
                                {"layers", s.layerCount()},
                                {"modelError", s.layerCount() > 0 ? jsonNumber(s.misfit) : nullptr},
                                {"doiStandard", doiNumber(i, false)},
                                {"doiConservative", doiNumber(i, true)},
                                {"smoothModel", smoothModel(s)}});
        }
        j["stations"] = stations;
        std::cout << j.dump(2) << '\n';
        return 0;
    }

    std::cout << "File: " << o.file << '\n';
    // The field data file is printed only when it differs from the file named on the command line,
    // as when a model file points to separate field data.
    if (p.fileName != o.file) std::cout << "Field data: " << p.fileName << '\n';
    std::cout << "Height: " << exactNumberText(0, p.header[0]) << " m, spacings: "
              << exactNumberText(0, p.header[1]) << " m and " << exactNumberText(0, p.header[2])
              << " m\n";
    std::cout << "Components: " << labels[1] << '/' << labels[2] << " (style " << style << ")\n";
    std::cout << "Frequencies (" << p.periods.size() << ", Hz):";
    for (double t : p.periods) std::cout << ' ' << exactNumberText(0, frequencyOfPeriod(t));
    std::cout << '\n';
    std::cout << "Stations: " << p.stations.size() << '\n';
    // The header widths repeat the row format below so that the columns line up.
    std::printf("%-16s %12s %10s %7s %16s %24s\n", "name", "position", "elevation", "layers", "Model error, %",
                "DOI (conservative), m");
    for (std::size_t i = 0; i < p.stations.size(); ++i) {
        const StationData& s = p.stations[i];
        // A station without layers shows "*" instead of a model error.
        const std::string err = s.layerCount() > 0 ? modelErrorText(s.misfit) : "*";
        std::printf("%-16s %12s %10s %7d %16s %24s\n", s.name.c_str(), exactNumberText(0, s.x).c_str(),
                    elevationText(p, s).c_str(), s.layerCount(), err.c_str(), doiText(doi[i]).c_str());
    }
    if (smoothCount > 0)
        std::cout << smoothCount << " station" << (smoothCount == 1 ? " holds a smooth many-layer model" : "s hold smooth many-layer models")
                  << " (Occam style); the model file keeps no target error or final mu: `invert --style occam` prints them"
                     " in its table\n";
    return 0;
}

}  // namespace

void addInfoCommand(CLI::App& app) {
    auto o = std::make_shared<InfoOptions>();
    CLI::App* cmd = app.add_subcommand("info", "Header, frequencies and stations of a .tvd, .tvx or .telpr file");
    cmd->add_option("file", o->file, "Profile file")->required();
    cmd->add_flag("--json", o->json, "Print JSON for scripts");
    addPhysicalDisplacementFlag(cmd);
    cmd->add_option("--settings", o->settings, "Settings file (.in) for the start models; default: built-in values")
        ->check(CLI::ExistingFile);
    cmd->callback([o]() {
        std::cout.flush();
        if (const int rc = runInfo(*o); rc != 0) throw CLI::RuntimeError(rc);
    });
}

}  // namespace telvor::cli
