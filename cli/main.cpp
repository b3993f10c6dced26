// telvor1d-cli: headless use of the interpretation core.
#include <iostream>

#include "cli/commands.hpp"
#include "core/data/profile_file.hpp"

namespace telvor::cli {

bool loadProfile(const std::string& fileName, ProfileData& profile) {
    const IoResult r = readProfileFile(openModeFor(fileName), fileName, profile);
    if (!r) std::cerr << "Error in data file: " << r.reason << '\n';
    return r.ok;
}

}  // namespace telvor::cli

int main(int argc, char** argv) {
    CLI::App app{"Telvor1D: interpretation of near-field frequency-domain EM soundings"};
    app.require_subcommand(1);
    telvor::cli::addInfoCommand(app);
    telvor::cli::addForwardCommand(app);
    telvor::cli::addSynthCommand(app);
    telvor::cli::addSummarizeCommand(app);
    telvor::cli::addRenderCommand(app);
    telvor::cli::addInvertCommand(app);
    telvor::cli::addAnalyseCommand(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    return 0;
}
