// `forward MODEL.tvx -o RESPONSE.tvd`: every station's response to its model,
// written as field data.
#include <cmath>
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "cli/command_support.hpp"
#include "cli/commands.hpp"
#include "core/data/field_data.hpp"
#include "core/forward/station_forward.hpp"
#include "core/util/text.hpp"

namespace telvor::cli {

namespace {

// Options that CLI11 fills in addForwardCommand. `threads` is passed unchanged to
// computeAllStations.
struct ForwardOptions {
    std::string file;
    std::string output;
    int threads = 0;
    bool json = false;
};

// Loads the profile, computes every station's response, writes it, then summarises the model
// errors as text or JSON. Returns 1 when the output check, the load or the write fails, and 0
// otherwise, in JSON mode too.
int runForward(const ForwardOptions& o) {
    if (!checkOutputs({{o.output, "the response"}})) return 1;
    ProfileData p;
    if (!loadProfile(o.file, p)) return 1;
    computeAllStations(p, true, o.threads);
    if (const IoResult r = writeModelResponse(o.output, p); !r) {
        std::cerr << "Cannot write " << o.output << ": " << r.reason << '\n';
        return 1;
    }

    // A station counts as defined only when it has at least one layer and a finite misfit, so
    // `undefined` also includes the stations without a model. Example: 10 stations, 2 with no
    // layers and 1 with a NaN misfit give withoutModel 2, undefined 3 and defined 7; the text then
    // reports 2 without a model and 1 without an observed value.
    int withoutModel = 0, undefined = 0;
    // `worst` starts at -1 so that the first defined misfit that is not negative replaces it.
    // `worstStation` is dereferenced only when defined > 0.
    double sum = 0.0, worst = -1.0;
    const StationData* worstStation = nullptr;
    nlohmann::json stations = nlohmann::json::array();
    for (const StationData& s : p.stations) {
        const bool hasModel = s.layerCount() > 0;
        withoutModel += hasModel ? 0 : 1;
        const bool defined = hasModel && std::isfinite(s.misfit);
        if (!defined) ++undefined;
        if (defined) {
            sum += s.misfit;
            if (s.misfit > worst) worst = s.misfit, worstStation = &s;
        }
        // An undefined model error is written as JSON null instead of a number.
        stations.push_back({{"name", s.name}, {"modelError", defined ? nlohmann::json(s.misfit) : nullptr}});
    }
    const int defined = static_cast<int>(p.stations.size()) - undefined;
    if (o.json) {
        nlohmann::json j;
        j["file"] = o.file;
        j["output"] = o.output;
        j["stations"] = stations;
        // The mean is taken over the defined stations only. It is null when there are none, which
        // also avoids a division by zero.
        j["meanModelError"] = defined > 0 ? nlohmann::json(sum / defined) : nullptr;
        std::cout << j.dump(2) << '\n';
        return 0;
    }
    std::cout << p.stations.size() << " stations computed, response written to " << o.output << '\n';
    if (defined > 0)
        std::cout << "Model error, %: mean " << modelErrorText(sum / defined) << ", largest "
                  << modelErrorText(worst) << " (station " << worstStation->name << ")\n";
    if (withoutModel > 0) std::cout << withoutModel << " stations have no model; their response is \"*\"\n";
    // Only the stations that have a model but no finite error are counted here, because those
    // without a model were already reported above.
    if (undefined > withoutModel)
        std::cout << undefined - withoutModel << " stations have no observed value; their model error is \"*\"\n";
    return 0;
}

}  // namespace

void addForwardCommand(CLI::App& app) {
    auto o = std::make_shared<ForwardOptions>();
    CLI::App* cmd = app.add_subcommand("forward", "Compute every station's response to its model and write it as field data");
    cmd->add_option("file", o->file, "Model file (.tvx) with its field data, or any profile file")->required();
    cmd->add_option("-o,--output", o->output, "Field data file (.tvd) to write the response to")->required();
    addJobsOption(cmd, o->threads, "Threads to compute with (default: all cores)");
    cmd->add_flag("--json", o->json, "Print the model errors as JSON");
    addPhysicalDisplacementFlag(cmd);
    cmd->callback([o]() {
        if (const int rc = runForward(*o); rc != 0) throw CLI::RuntimeError(rc);
    });
}

}  // namespace telvor::cli
