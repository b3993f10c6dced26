/*
 * Shared helpers for the subcommands: they check that output paths can be written before work
 * starts, load settings, find a station by name or number, build CLI11 validators whose messages
 * state the allowed range, and reword CLI11 failure text. StationProgress reports progress over
 * stations on stderr. It draws a bar that redraws one line when stderr is a terminal, and
 * otherwise prints a line at each new tenth. Its counter is guarded by a mutex, so stationDone may
 * be called from several threads, and finish ends the output once.
 */
#include "cli/command_support.hpp"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <regex>

#include <QLocale>
#include <QString>

#include "core/forward/forward_model.hpp"
#include "core/util/text.hpp"
#include "settings/settings_file.hpp"

namespace telvor::cli {

namespace fs = std::filesystem;

namespace {

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Empty when `path` can be written, else why not.
std::string whyNotWritable(const std::string& path) {
    std::error_code ec;
    const fs::path target(path);
    // A path ending in a separator, such as "out/", has no file name.
    if (target.filename().empty()) return "no file name";
    // A bare file name is looked up in the current folder.
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    if (!fs::exists(folder, ec)) return "the folder " + quoted(folder) + " does not exist";
    if (!fs::is_directory(folder, ec)) return quoted(folder) + " is not a folder";
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return "the folder " + quoted(folder) + " is not writable";
    if (fs::is_directory(target, ec)) return "it is a folder";
    if (fs::exists(target, ec) && ::access(target.c_str(), W_OK) != 0) return "the file is read-only";
    return {};
}

// Shortest text that reads back to the same value, so 100 prints as "100" and 0.1 as "0.1".
std::string numberText(double v) {
    return QString::number(v, 'g', QLocale::FloatingPointShortest).toStdString();
}

// `name` is said in the message only for a hidden option, whose errors come
// without it.
CLI::Validator rangeCheck(double low, double high, bool whole, bool strictLow, const std::string& name = {}) {
    // A finite high gives "from 0 to 100"; an infinite one gives "above 0" when the low bound is
    // strict, else "0 or more".
    std::string range;
    if (std::isfinite(high))
        range = "from " + numberText(low) + " to " + numberText(high);
    else
        range = strictLow ? "above " + numberText(low) : numberText(low) + " or more";
    const std::string kind = whole ? "a whole number " : "a number ";
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            const double v = parseNumber(trimmed(text));
            // A whole-number option also needs the value to equal its floor, so "2.5" counts as
            // not a number here.
            const bool number = !isMissing(v) && (!whole || v == std::floor(v));
            const bool inside = number && (strictLow ? v > low : v >= low) && v <= high;
            if (inside) return {};
            // A whole-number option that gets a fraction or a word says so.
            return (name.empty() ? "" : name + " ") + "must be " + (number ? std::string() : kind) + range;
        },
        (whole ? "INT " : "NUMBER ") + range);
}

}  // namespace

// Empty paths are optional outputs and are skipped; the first unwritable path is reported and
// stops the check.
bool checkOutputs(const std::vector<Output>& outputs) {
    for (const Output& o : outputs) {
        if (o.path.empty()) continue;
        const std::string why = whyNotWritable(o.path);
        if (why.empty()) continue;
        std::cerr << "Cannot write " << o.path << (o.what.empty() ? "" : " (" + o.what + ")") << ": " << why
                  << '\n';
        return false;
    }
    return true;
}

void printWarnings(const ReadWarnings& warnings) {
    for (const std::string& w : warnings) std::cerr << "Warning: " << w << '\n';
}

// An empty name means default settings. A file that asks for physical displacement switches that
// default on for the whole run.
bool loadSettingsFile(const std::string& fileName, Settings& settings) {
    if (fileName.empty()) {
        settings = Settings{};
        return true;
    }
    std::error_code ec;
    if (!fs::is_regular_file(fileName, ec)) {
        std::cerr << "Settings file not found: " << fileName << '\n';
        return false;
    }
    ReadWarnings warnings;
    settings = loadSettings(QString::fromStdString(fileName), &warnings);
    printWarnings(warnings);
    if (settings.physicalDisplacement) setPhysicalDisplacementDefault(true);
    return true;
}

// Names are tried first, so a station named "3" wins over the third station. Numbers count from 1,
// e.g. "2" gives index 1; each error is printed here and gives nullopt.
std::optional<int> stationIndex(const ProfileData& p, const std::string& key, const std::string& option) {
    const int count = static_cast<int>(p.stations.size());
    for (int i = 0; i < count; ++i)
        if (p.stations[static_cast<std::size_t>(i)].name == key) return i;
    const double v = parseNumber(trimmed(key));
    if (isMissing(v) || v != std::floor(v)) {
        std::cerr << option << " '" << key << "': no station of that name (give a name or a number from 1 to "
                  << count << ")\n";
        return std::nullopt;
    }
    if (v < 1) {
        std::cerr << option << " must be 1 or more\n";
        return std::nullopt;
    }
    if (v > count) {
        std::cerr << option << ' ' << key << ": the profile has " << count << " stations\n";
        return std::nullopt;
    }
    return static_cast<int>(v) - 1;
}

CLI::Validator wholeNumberFrom(int low) { return rangeCheck(low, INFINITY, true, false); }
CLI::Validator wholeNumberBetween(int low, int high) { return rangeCheck(low, high, true, false); }
CLI::Validator numberAbove(double low) { return rangeCheck(low, INFINITY, false, true); }
CLI::Validator numberBetween(double low, double high) { return rangeCheck(low, high, false, false); }

// --threads is a hidden alias (empty group) that writes the same variable. Its validator carries
// the name, because a hidden option's errors come without it.
void addJobsOption(CLI::App* cmd, int& jobs, const std::string& help) {
    cmd->add_option("--jobs", jobs, help)->check(wholeNumberFrom(0));
    cmd->add_option("--threads", jobs, "Same as --jobs")
        ->check(rangeCheck(0, INFINITY, true, false, "--threads"))
        ->group("");
}

void addPhysicalDisplacementFlag(CLI::App* cmd) {
    // Takes effect during parsing, only when the flag is given, by switching the default on.
    cmd->add_flag_callback("--physical-displacement", [] { setPhysicalDisplacementDefault(true); },
                           "Earth layers with physical displacement currents (K = i w mu0/rho - w^2 mu0 eps0 eps)");
}

void warnPhysicalDisplacement(const ProfileData& profile) {
    if (!profile.forward) return;
    if (const std::string w = physicalDisplacementWarning(*profile.forward); !w.empty()) std::cerr << w << '\n';
    warnPhysicalDisplacementModels(profile);
}

void warnPhysicalDisplacementModels(const ProfileData& profile) {
    if (!profile.forward) return;
    if (const std::string w = physicalDisplacementModelWarning(*profile.forward, profile); !w.empty())
        std::cerr << w << '\n';
}

// Moves CLI11's colon after the option name, e.g. "--level: must be from 0 to 100" becomes
// "--level must be from 0 to 100". A hidden option's ": --threads must be ..." loses its leading
// colon.
std::string failureMessage(const CLI::App* app, const CLI::Error& e) {
    static const std::regex optionMust(R"(^(-[-\w]+): (must .*))");
    static const std::regex hiddenMust(R"(^: (-[-\w]+ must .*))");
    std::string text = std::regex_replace(std::string(e.what()), optionMust, "$1 $2");
    text = std::regex_replace(text, hiddenMust, "$1");
    // A new error keeps the name and exit code of the original, with only the text changed.
    const CLI::Error copy(e.get_name(), text, e.get_exit_code());
    return CLI::FailureMessage::simple(app, copy);
}

// Whether stderr is a terminal is decided once here, and the starting state is shown at once.
StationProgress::StationProgress(std::string what, int total)
    : what_(std::move(what)), total_(total), terminal_(::isatty(::fileno(stderr)) != 0) {
    show();
}

void StationProgress::stationDone() {
    std::lock_guard lock(mutex_);
    ++done_;
    show();
}

void StationProgress::finish() {
    std::lock_guard lock(mutex_);
    if (finished_) return;
    finished_ = true;
    if (terminal_) std::fputc('\n', stderr);
}

void StationProgress::show() {
    if (terminal_) {
        constexpr int width = 30;
        // A zero total draws a full bar; 7 of 20 stations give 30*7/20 = 10 marks. The leading
        // carriage return redraws the same line.
        const int filled = total_ > 0 ? width * done_ / total_ : width;
        std::fprintf(stderr, "\r%s [%s%s] %d/%d", what_.c_str(),
                     std::string(static_cast<std::size_t>(filled), '#').c_str(),
                     std::string(static_cast<std::size_t>(width - filled), ' ').c_str(), done_, total_);
    } else {
        // One line per tenth of the way keeps a log short.
        const int tenth = total_ > 0 ? 10 * done_ / total_ : 10;
        // Prints only when the tenth changes: with 20 stations, 2 and 3 done both give tenth 1, so
        // only the first of them prints a line.
        if (done_ == 0 || tenth == lastTenth_) return;
        lastTenth_ = tenth;
        std::fprintf(stderr, "%s: %d of %d station%s done\n", what_.c_str(), done_, total_, total_ == 1 ? "" : "s");
    }
    std::fflush(stderr);
}

}  // namespace telvor::cli
