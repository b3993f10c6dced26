// telvor1d-cli: headless use of the interpretation core.
#include <cstdio>
#include <iostream>

#include <QtGlobal>
#include <QString>

#include "cli/command_support.hpp"
#include "cli/commands.hpp"
#include "core/data/profile_file.hpp"
#include "core/forward/forward_setup.hpp"

namespace telvor::cli {

bool loadProfile(const std::string& fileName, ProfileData& profile) {
    ReadWarnings warnings;
    const IoResult r = readProfileFile(openModeFor(fileName), fileName, profile, &warnings);
    printWarnings(warnings);
    if (!r) {
        std::cerr << "Error in data file: " << r.reason << '\n';
        return false;
    }
    prepareForwardModel(profile);
    warnPhysicalDisplacement(profile);
    return true;
}

}  // namespace telvor::cli

namespace {

// A headless Qt notes its own set-up on stderr ("QStandardPaths:
// XDG_RUNTIME_DIR not set ..."); that says nothing about the user's work and
// would clutter logs. Everything else still reaches stderr.
void qtMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtCriticalMsg && type != QtFatalMsg && text.startsWith(QLatin1String("QStandardPaths:"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

}  // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(qtMessage);
    CLI::App app{"Telvor1D: interpretation of near-field frequency-domain EM soundings"};
    app.require_subcommand(1);
    app.failure_message(telvor::cli::failureMessage);
    telvor::cli::addInfoCommand(app);
    telvor::cli::addForwardCommand(app);
    telvor::cli::addSynthCommand(app);
    telvor::cli::addSummarizeCommand(app);
    telvor::cli::addRenderCommand(app);
    telvor::cli::addInvertCommand(app);
    telvor::cli::addAnalyseCommand(app);
    telvor::cli::addExportCommand(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    return 0;
}
