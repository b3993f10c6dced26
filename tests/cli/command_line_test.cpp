// What every command shares: outputs checked before the work, field data
// never replaced by accident, warnings on stderr, one station rule, clean
// stderr and readable numbers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/run_cli.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using telvor::test::CliRun;
using telvor::test::example;
using telvor::test::runCli;
using telvor::test::TempDir;

std::string data(const char* name) { return std::string(TELVOR_TEST_DATA) + "/" + name; }

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// Station name -> model error of the table `invert` (after) or `info`
// prints: the fifth column of both.
std::map<std::string, std::string> modelErrors(const std::string& out, const std::string& heading) {
    // Lines before the one that starts with the heading are skipped. After it, each line is split
    // on whitespace into at most five items. Lines with fewer than five leave column[4] empty and
    // are dropped. The "Model file written" line is skipped by name, so it cannot enter the map.
    // The first column, the station name, is the key. A later line with the same name overwrites
    // the earlier one.
    std::map<std::string, std::string> errors;
    std::istringstream in(out);
    std::string line;
    bool table = false;
    while (std::getline(in, line)) {
        if (line.rfind(heading, 0) == 0) {
            table = true;
            continue;
        }
        if (!table || line.rfind("Model file written", 0) == 0) continue;
        std::istringstream items(line);
        std::string column[5];
        for (std::string& c : column) items >> c;
        if (!column[4].empty()) errors[column[0]] = column[4];
    }
    return errors;
}

TEST(CliCommandLine, SavedModelFileReopensWithTheModelErrorsOfTheRun) {
    TempDir dir;
    // A fractional height and a position with two decimals, which used to
    // come back as 0.3 and -5.2.
    std::string text = TempDir::read(example("profile_reim.tvd"));
    // The first line becomes "0.35 10 20 0", which gives a height of 0.35, the value info must
    // print back as "Height: 0.35 m".
    text.replace(0, text.find('\n'), "0.35 10 20 0");
    // Adding 4 skips "{\n1\n", the brace and the station-name line, so the first word on the next
    // line becomes -5.25.
    const std::size_t first = text.find("{\n1\n") + 4;
    text.replace(first, text.find(' ', first) - first, "-5.25");
    const std::string input = dir.write("fractional.tvd", text);
    const std::string out = dir.file("out.tvx");
    const CliRun run = runCli("invert " + input + " -o " + out + " --iterations 3 --jobs 2", false);
    ASSERT_EQ(run.status, 0) << run.out;
    const CliRun info = runCli("info " + out, false);
    ASSERT_EQ(info.status, 0) << info.out;
    // invert's table starts at a line beginning "station", and info's at one beginning "name". The
    // two maps must match, all 40 stations, for the reopened file to keep the run's errors.
    const auto after = modelErrors(run.out, "station"), reopened = modelErrors(info.out, "name");
    ASSERT_EQ(after.size(), 40u) << run.out;
    EXPECT_EQ(after, reopened);
    EXPECT_TRUE(has(info.out, "Height: 0.35 m")) << info.out;
    EXPECT_TRUE(has(info.out, "\n1                       -5.25")) << info.out;
}

TEST(CliCommandLine, UnrelatedFieldDataBesideTheOutputIsNotReplaced) {
    TempDir dir;
    // The input is copied into the temp folder, so that other.tvx is written next to other.tvd,
    // which holds different field data.
    const std::string input = dir.write("mine.tvd", TempDir::read(data("small.tvd")));
    const std::string other = dir.write("other.tvd", TempDir::read(example("profile_modphase.tvd")));
    const std::string before = TempDir::read(other);
    const std::string args = "invert " + input + " -o " + dir.file("other.tvx") + " --iterations 1";
    const CliRun refused = runCli(args);
    EXPECT_NE(refused.status, 0);
    EXPECT_TRUE(has(refused.out, other + " exists and holds other field data")) << refused.out;
    EXPECT_TRUE(has(refused.out, "--force")) << refused.out;
    // "Inverting" is missing from the output because the refusal comes before the work starts.
    EXPECT_FALSE(has(refused.out, "Inverting")) << refused.out;  // refused before the work
    EXPECT_EQ(TempDir::read(other), before);

    // Writing the same data again is no loss; --force replaces other data.
    ASSERT_EQ(runCli(args + " --force").status, 0);
    EXPECT_NE(TempDir::read(other), before);
    // After --force, other.tvd holds this run's data, so a plain rerun succeeds without it.
    EXPECT_EQ(runCli(args).status, 0);
    // A model file named like its own field data would replace them.
    const CliRun same = runCli("invert " + input + " -o " + dir.file("x.tvd"));
    EXPECT_NE(same.status, 0);
    EXPECT_TRUE(has(same.out, "needs a name of its own")) << same.out;
}

TEST(CliCommandLine, EveryCommandChecksItsOutputsBeforeTheWork) {
    TempDir dir;
    const std::string missing = dir.file("nodir");
    const std::string model = data("small.tvx");
    // An empty plain file, used below as a path part that is not a folder.
    dir.write("file", "");
    // Each command points one of its outputs into the missing folder. It must exit with exactly 1,
    // name that folder, and do no work.
    for (const std::string& args : {
             "invert " + data("small.tvd") + " -o " + missing + "/x.tvx",
             "forward " + model + " -o " + missing + "/r.tvd",
             "synth " + model + " -o " + dir.file("s.tvd") + " --model-out " + missing + "/s.tvx",
             "summarize " + model + " -o " + missing + "/s.tvx",
             "render " + model + " -o " + missing + "/p.png",
             "render " + data("small.tvd") + " -o " + dir.file("p.png") + " --xyz " + missing + "/p.dat",
         }) {
        const CliRun r = runCli(args);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_TRUE(has(r.out, "the folder '" + missing + "' does not exist")) << args << "\n" << r.out;
        EXPECT_FALSE(has(r.out, "Inverting")) << r.out;
    }
    // synth checks --model-out before writing anything, so s.tvd is not created even though its
    // own folder exists.
    EXPECT_FALSE(std::filesystem::exists(dir.file("s.tvd")));
    const CliRun notFolder = runCli("forward " + model + " -o " + dir.file("file") + "/r.tvd");
    EXPECT_TRUE(has(notFolder.out, "is not a folder")) << notFolder.out;
    // The output path here is the temp folder itself.
    const CliRun folder = runCli("forward " + model + " -o " + dir.path().string());
    EXPECT_TRUE(has(folder.out, "it is a folder")) << folder.out;
}

TEST(CliCommandLine, StationsAreANameOrANumberFromOneEverywhere) {
    TempDir dir;
    const std::string model = data("small.tvx");  // stations A-1 (3 layers) and B-2 (2 layers)
    const std::string out = dir.file("s.tvx");
    // Station 1 counts from one and picks A-1. Level 100 is at the top of the range the form
    // accepts.
    const CliRun first = runCli("summarize " + model + " -o " + out + " --station 1 --level 100 --json", false);
    ASSERT_EQ(first.status, 0) << first.out;
    const auto j = nlohmann::json::parse(first.out);
    EXPECT_EQ(j["stations"][0]["name"], "A-1");
    EXPECT_EQ(j["stations"][0]["number"], 1);
    // B-2 is picked by name. Its two layers leave nothing to apply, so the command reports that
    // rather than failing.
    const CliRun byName = runCli("summarize " + model + " -o " + out + " --station B-2");
    EXPECT_TRUE(has(byName.out, "Station B-2: nothing to apply")) << byName.out;

    struct Refused {
        std::string args;
        std::string message;
    };
    // Every command shares the station rule and number checks. Station 3 of a two-station profile
    // and an unknown name each get their own message. --first, --iterations, --jobs, --threads and
    // --threshold are checked the same way.
    for (const Refused& bad : {
             Refused{"summarize " + model + " -o " + out + " --station 0", "--station must be 1 or more"},
             Refused{"summarize " + model + " -o " + out + " --station 3", "--station 3: the profile has 2 stations"},
             Refused{"summarize " + model + " -o " + out + " --station C", "--station 'C': no station of that name"},
             Refused{"invert " + model + " -o " + out + " --station 0", "--station must be 1 or more"},
             Refused{"invert " + model + " -o " + out + " --first 9", "--first 9: the profile has 2 stations"},
             Refused{"analyse " + model + " --station -1 --correlation", "--station must be 1 or more"},
             Refused{"invert " + model + " -o " + out + " --iterations 0", "--iterations must be from 1 to 300"},
             Refused{"forward " + model + " -o " + out + " --jobs -1", "--jobs must be 0 or more"},
             Refused{"forward " + model + " -o " + out + " --threads x", "--threads must be a whole number 0 or more"},
             Refused{"analyse " + model + " --station 1 --equivalence rho --threshold 0", "--threshold must be above 0"},
         }) {
        const CliRun r = runCli(bad.args);
        EXPECT_NE(r.status, 0) << bad.args;
        EXPECT_TRUE(has(r.out, bad.message)) << bad.args << "\n" << r.out;
        EXPECT_FALSE(has(r.out, "0000000000")) << r.out;  // no 300-digit limits
    }
}

TEST(CliCommandLine, OneNameForThreadsAndBothSpellingsOfStandard) {
    TempDir dir;
    const std::string model = data("small.tvx");
    EXPECT_EQ(runCli("forward " + model + " -o " + dir.file("a.tvd") + " --jobs 1").status, 0);
    EXPECT_EQ(runCli("forward " + model + " -o " + dir.file("b.tvd") + " --threads 1").status, 0);
    // --jobs and --threads give the same output, byte for byte.
    EXPECT_EQ(TempDir::read(dir.file("a.tvd")), TempDir::read(dir.file("b.tvd")));
    // Both spellings of the style name are accepted.
    for (const char* style : {"standard", "standart"}) {
        const CliRun r = runCli("invert " + model + " -o " + dir.file("i.tvx") + " --iterations 1 --style " + style);
        EXPECT_EQ(r.status, 0) << style << "\n" << r.out;
    }
    // --threads works but is not listed in the help.
    EXPECT_FALSE(has(runCli("forward --help").out, "--threads"));
}

TEST(CliCommandLine, ReaderWarningsGoToStderrAndTheResultStillReads) {
    TempDir dir;
    const std::string cut = dir.write("cut.tvd", "0 10 20 0\nfr 10 100\n1 1\n1 1\n{\nA\n0 0\nre 1\nim 3 4\n");
    const CliRun both = runCli("info " + cut);
    ASSERT_EQ(both.status, 0) << both.out;
    EXPECT_TRUE(has(both.out, "Warning: " + cut + ", line 8: station 'A', 're' holds 1 value for 2 frequencies"))
        << both.out;
    EXPECT_TRUE(has(both.out, "Warning: " + cut)) << both.out;
    EXPECT_TRUE(has(both.out, "has no closing '}'")) << both.out;
    const CliRun json = runCli("info --json " + cut, false);
    EXPECT_EQ(nlohmann::json::parse(json.out)["stations"].size(), 1u);

    const std::string settings = dir.write("bad.in", "[Telvor1dparam]\nmaxiter=1000\n");
    const CliRun s = runCli("info " + data("small.tvd") + " --settings " + settings);
    EXPECT_TRUE(has(s.out, "Warning: " + settings + ", line 2: maxiter '1000'")) << s.out;
}

TEST(CliCommandLine, OneFrequencyProjectIsRefusedAtImport) {
    TempDir dir;
    // A project file with one frequency must be refused on import, before any model file is
    // written.
    const std::string project = dir.write("one.telpr", "1\n2\n10\n20\n0\n1\n1000 1 1\n0 25\n0.5 0.6\n");
    const CliRun r = runCli("invert " + project + " -o " + dir.file("out.tvx"));
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(has(r.out, "at least two are needed")) << r.out;
    EXPECT_FALSE(has(r.out, "Model file written")) << r.out;
}

TEST(CliCommandLine, OutputFitForLogsAndPipes) {
    TempDir dir;
    // Frequencies as given, not as their stored periods turn them back.
    const std::string fr = dir.write("fr.tvd", "0 10 20 0\nfr 100000 75.4\n1 1\n1 1\n{\nA\n0 0\nre 1 2\nim 1 2\n}\n");
    const CliRun info = runCli("info " + fr, false);
    EXPECT_TRUE(has(info.out, "Frequencies (2, Hz): 100000.0 75.4\n")) << info.out;
    const auto j = nlohmann::json::parse(runCli("info --json " + fr, false).out);
    EXPECT_EQ(j["frequencies"][0].get<double>(), 100000.0);
    EXPECT_EQ(j["frequencies"][1].get<double>(), 75.4);

    // Progress in plain lines when stderr is not a terminal.
    const CliRun inverted = runCli("invert " + data("small.tvx") + " -o " + dir.file("i.tvx") + " --iterations 1");
    ASSERT_EQ(inverted.status, 0) << inverted.out;
    EXPECT_TRUE(has(inverted.out, "Inverting: 2 of 2 stations done\n")) << inverted.out;
    EXPECT_FALSE(has(inverted.out, "\r")) << inverted.out;

    // A headless Qt keeps its start-up notes to itself.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = runtime ? runtime : "";
    unsetenv("XDG_RUNTIME_DIR");
    const CliRun picture = runCli("render " + data("small.tvd") + " -o " + dir.file("p.png"));
    if (runtime) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    EXPECT_EQ(picture.status, 0) << picture.out;
    EXPECT_FALSE(has(picture.out, "QStandardPaths")) << picture.out;
}

}  // namespace
