/*
 * Drives the info command on field data, a project file and model files, in both text and --json
 * form, and parses the JSON with nlohmann::json. It checks header values, component labels,
 * frequencies and per-station fields such as names, elevations and layer counts. It also checks
 * that bad files, a missing argument and an unknown command end with a non-zero exit and some
 * output. For the examples, each station's depths of investigation must be ordered and finite. An
 * occam inversion run produces smooth models that info must mark, with small.tvx as the unmarked
 * control.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/run_cli.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using telvor::test::CliRun;
using telvor::test::example;
using telvor::test::runCli;

// Joins the name to the TELVOR_TEST_DATA folder given at build time with "/"; nothing checks that
// the file exists.
std::string data(const char* name) { return std::string(TELVOR_TEST_DATA) + "/" + name; }

}  // namespace

TEST(CliInfo, FieldDataAsJson) {
    const CliRun r = runCli("info --json " + data("small.tvd"), false);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto j = nlohmann::json::parse(r.out);
    // EXPECT_EQ compares the JSON number with 1.5 exactly, so the value must come through with no
    // rounding.
    EXPECT_EQ(j["header"]["height"], 1.5);
    EXPECT_EQ(j["components"][1], "im");
    EXPECT_EQ(j["frequencies"].size(), 3u);
    // Of the three frequencies, the first listed must be 10000 Hz.
    EXPECT_DOUBLE_EQ(j["frequencies"][0].get<double>(), 10000.0);
    ASSERT_EQ(j["stations"].size(), 2u);
    EXPECT_EQ(j["stations"][0]["name"], "A-1");
    EXPECT_EQ(j["stations"][1]["elevation"], 101.5);
}

TEST(CliInfo, ProjectImportAndModelFile) {
    const CliRun project = runCli("info --json " + data("small.telpr"), false);
    ASSERT_EQ(project.status, 0) << project.out;
    const auto p = nlohmann::json::parse(project.out);
    EXPECT_EQ(p["header"]["componentStyle"], 1);
    EXPECT_EQ(p["components"][0], "module");
    EXPECT_EQ(p["stations"].size(), 3u);

    // The model file names a folder of another machine: its field data file is
    // found beside it.
    const CliRun model = runCli("info " + data("small.tvx"));
    ASSERT_EQ(model.status, 0) << model.out;
    EXPECT_NE(model.out.find("Stations: 2"), std::string::npos) << model.out;
    EXPECT_NE(model.out.find("A-1"), std::string::npos);
    // The JSON form of the same model file gives each station's layer count: 3 for the first
    // station and 2 for the second.
    const auto m = nlohmann::json::parse(runCli("info --json " + data("small.tvx"), false).out);
    EXPECT_EQ(m["stations"][0]["layers"], 3);
    EXPECT_EQ(m["stations"][1]["layers"], 2);
}

TEST(CliInfo, ErrorsGoToStderrWithNonZeroExit) {
    // Four failing runs: a missing data file, the project path with ".missing" added, info with no
    // file, and an unknown command. Each must exit non-zero and print something.
    for (const std::string& args : {std::string("info /nonexistent/file.tvd"),
                                    "info " + data("small.telpr") + ".missing", std::string("info"),
                                    std::string("nosuchcommand")}) {
        const CliRun r = runCli(args);
        EXPECT_NE(r.status, 0) << args;
        EXPECT_FALSE(r.out.empty()) << args;
    }
    // Only the missing data file is checked for its message text.
    EXPECT_NE(runCli("info /nonexistent.tvd").out.find("Error in data file"), std::string::npos);
}

TEST(CliInfo, EveryStationOfTheExamplesHasAFiniteDepthOfInvestigation) {
    for (const char* file : {"profile_reim.tvx", "profile_modphase.tvx"}) {
        const CliRun r = runCli("info --json " + example(file), false);
        ASSERT_EQ(r.status, 0) << r.out;
        const auto j = nlohmann::json::parse(r.out);
        ASSERT_FALSE(j["stations"].empty());
        for (const auto& s : j["stations"]) {
            // Checking for a number first makes a null depth fail with the file and station named,
            // instead of an exception from get<double>.
            ASSERT_TRUE(s["doiStandard"].is_number()) << file << ' ' << s["name"];
            const double standard = s["doiStandard"].get<double>();
            const double conservative = s["doiConservative"].get<double>();
            EXPECT_GT(conservative, 0.0) << file << ' ' << s["name"];
            // Together these require 0 < conservative <= standard < 1000 at each station.
            EXPECT_LE(conservative, standard) << file << ' ' << s["name"];
            EXPECT_LT(standard, 1000.0) << file << ' ' << s["name"];
        }
    }
}

// A model file of smooth ("Occam") models: info marks them and says where the
// run's target and final mu are (the model file has no place for them).
TEST(CliInfo, SmoothModelsAreMarkedAndTheRunValuesPointedTo) {
    telvor::test::TempDir dir;
    const std::string out = dir.file("smooth.tvx");
    // A short occam run of 3 iterations on one job writes the model file that the checks below
    // read.
    const CliRun run = runCli("invert " + data("small.tvd") + " -o " + out + " --style occam --iterations 3 --jobs 1");
    ASSERT_EQ(run.status, 0) << run.out;
    const CliRun text = runCli("info " + out);
    ASSERT_EQ(text.status, 0) << text.out;
    EXPECT_NE(text.out.find("smooth many-layer model"), std::string::npos) << text.out;
    // The text output must name the command that produced the models.
    EXPECT_NE(text.out.find("invert --style occam"), std::string::npos) << text.out;
    const auto j = nlohmann::json::parse(runCli("info --json " + out, false).out);
    for (const auto& s : j["stations"]) EXPECT_TRUE(s["smoothModel"].get<bool>()) << s.dump();
    // small.tvx is the control: none of its stations may be marked as a smooth model.
    const auto plain = nlohmann::json::parse(runCli("info --json " + data("small.tvx"), false).out);
    for (const auto& s : plain["stations"]) EXPECT_FALSE(s["smoothModel"].get<bool>()) << s.dump();
}
