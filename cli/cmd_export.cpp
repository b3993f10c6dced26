// `export MODEL.tvx --format csv|vtk -o OUT`: the profile's models with their
// depths of investigation, as a CSV table or a VTK grid for ParaView.
#include <iostream>
#include <memory>

#include "cli/command_support.hpp"
#include "cli/commands.hpp"
#include "core/data/model_export.hpp"
#include "core/inversion/model_export_depths.hpp"
#include "core/session/open_profile.hpp"
#include "settings/settings_file.hpp"

namespace telvor::cli {

namespace {

// Options that CLI11 fills in addExportCommand. `format` stays "csv" unless given, and `jobs` goes
// unchanged both to the profile opening and to the depth computation.
struct ExportOptions {
    std::string file;
    std::string output;
    std::string format = "csv";
    std::string settings;
    int jobs = 0;
};

// Returns the exit status: 1 when the output check, the settings file, the profile or the write
// fails, and 0 after a successful export. The outputs are checked before anything is loaded, so a
// refused output name costs no work.
int runExport(const ExportOptions& o) {
    if (!checkOutputs({{o.output, "the export"}})) return 1;
    // Opened as the program opens it: start models for field data, every
    // station's response and model error.
    Settings settings;
    if (!loadSettingsFile(o.settings, settings)) return 1;
    ProfileData p;
    const OpenResult opened = openProfile(o.file, p, startModelSettingsFrom(settings), {}, o.jobs);
    printWarnings(opened.warnings);
    if (!opened) {
        std::cerr << "Error in data file: " << opened.reason << '\n';
        return 1;
    }
    // Any value other than "vtk" gives CSV. The parser's IsMember check lets only "csv" or "vtk"
    // reach this line.
    const ModelExportFormat format = o.format == "vtk" ? ModelExportFormat::Vtk : ModelExportFormat::Csv;
    if (const IoResult r = exportModelsWithDepths(o.output, format, p, o.jobs); !r) {
        std::cerr << "Cannot write " << o.output << ": " << r.reason << '\n';
        return 1;
    }
    std::cout << "Models of " << p.stations.size() << " stations written to " << o.output << '\n';
    return 0;
}

}  // namespace

void addExportCommand(CLI::App& app) {
    // Held by shared_ptr so that the callback lambda keeps the options alive after this function
    // returns. CLI11 writes the parsed values into it before the callback runs.
    auto o = std::make_shared<ExportOptions>();
    CLI::App* cmd =
        app.add_subcommand("export", "The models with their depths of investigation as CSV or VTK (ParaView)");
    cmd->add_option("file", o->file, "Profile file (.tvx, .tvd or .telpr)")->required()->check(CLI::ExistingFile);
    cmd->add_option("--format", o->format, "csv: one row per station and layer; vtk: the model section as cells")
        ->check(CLI::IsMember({"csv", "vtk"}))
        ->capture_default_str();
    cmd->add_option("-o,--output", o->output, "File to write")->required();
    cmd->add_option("--settings", o->settings, "Settings file (.in) for the start models; default: built-in values")
        ->check(CLI::ExistingFile);
    addJobsOption(cmd, o->jobs, "Threads for the depths of investigation (0: all cores)");
    cmd->callback([o]() {
        std::cout.flush();
        // A non-zero status is thrown as CLI::RuntimeError, so the application's exit handling
        // returns that code.
        if (const int rc = runExport(*o); rc != 0) throw CLI::RuntimeError(rc);
    });
}

}  // namespace telvor::cli
