#pragma once
// Subcommands of telvor1d-cli; each lives in its own cmd_<name>.cpp.

#include <string>

#include <CLI/CLI.hpp>

#include "core/data/profile.hpp"

namespace telvor::cli {

// Loads any profile file (.tvd, .tvx, .telpr) as the program opens it. On
// failure prints "Error in data file: <reason>" to stderr and returns false.
bool loadProfile(const std::string& fileName, ProfileData& profile);

void addInfoCommand(CLI::App& app);
void addForwardCommand(CLI::App& app);
void addSynthCommand(CLI::App& app);
void addSummarizeCommand(CLI::App& app);
void addRenderCommand(CLI::App& app);
void addInvertCommand(CLI::App& app);
void addAnalyseCommand(CLI::App& app);
void addExportCommand(CLI::App& app);

}  // namespace telvor::cli
