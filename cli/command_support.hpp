#pragma once
// What every subcommand shares: the output check before the work, warnings
// on stderr, the station rule, readable range checks and the progress.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "core/data/profile.hpp"
#include "core/data/read_warnings.hpp"

namespace telvor {
struct Settings;
}

namespace telvor::cli {

// An output file a command will write, and what it is for the message.
struct Output {
    std::string path;
    std::string what;  // e.g. "the picture"; empty: nothing said
};

// Checks, before any work, that every non-empty path can be written: its
// folder exists and is writable, and the path is not a folder or a
// read-only file. Prints "Cannot write PATH (WHAT): REASON" for the first
// that cannot and returns false.
bool checkOutputs(const std::vector<Output>& outputs);

// Prints each warning on stderr as "Warning: ...".
void printWarnings(const ReadWarnings& warnings);

// A settings file named on the command line into `settings` (empty name:
// the built-in values). A missing file is an error (false); what the file
// holds wrongly is printed as warnings.
bool loadSettingsFile(const std::string& fileName, Settings& settings);

// A station named on the command line: its name, or its number along the
// profile (1 = the first); a name wins over a number that reads the same.
// Prints what is wrong, naming `option`, and returns nothing.
std::optional<int> stationIndex(const ProfileData& p, const std::string& key, const std::string& option);

// Range checks whose messages read "--iterations must be from 1 to 300".
CLI::Validator wholeNumberFrom(int low);
CLI::Validator wholeNumberBetween(int low, int high);
CLI::Validator numberAbove(double low);
CLI::Validator numberBetween(double low, double high);

// "--jobs N" (0: all cores), with "--threads" as a hidden alias.
void addJobsOption(CLI::App* cmd, int& jobs, const std::string& help);
// --physical-displacement: the forward model with physical displacement currents
// in the earth (also on when a settings file given has PhysicalDisplacement=1).
void addPhysicalDisplacementFlag(CLI::App* cmd);
// On stderr, when the profile's frequencies leave the range the option is
// trusted in, and when its models pass the trusted displacement ratio Q.
void warnPhysicalDisplacement(const ProfileData& profile);
// The second half alone, for models that changed after the load (inverted).
void warnPhysicalDisplacementModels(const ProfileData& profile);

// The error text of a failed parse, with "--opt: must ..." read as
// "--opt must ...".
std::string failureMessage(const CLI::App* app, const CLI::Error& e);

// Stations done of a total on stderr: a bar redrawn in place on a
// terminal, a plain line every tenth of the way otherwise (logs, pipes).
class StationProgress {
public:
    StationProgress(std::string what, int total);
    void stationDone();
    void finish();

private:
    void show();
    std::mutex mutex_;
    std::string what_;
    int total_ = 0, done_ = 0, lastTenth_ = 0;
    bool terminal_ = false, finished_ = false;
};

}  // namespace telvor::cli
