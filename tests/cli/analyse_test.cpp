/*
 * Drives the command-line `analyse` command on the example profiles. One run asks for the
 * correlation matrix, a two-parameter error contour and equivalent models as JSON, checks the
 * shape and bounds of each part, and checks that the input file is unchanged byte for byte. A
 * second run checks the headings of the text tables. Then each bad argument must give a non-zero
 * status and its own message.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "tests/support/run_cli.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using telvor::test::CliRun;
using telvor::test::example;
using telvor::test::runCli;

TEST(CliAnalyse, AllThreeAnalysesAsJsonLeaveTheFileAlone) {
    const std::string input = example("profile_modphase.tvx");
    // The input bytes are read before the run, to show that analysing never writes to the file.
    const std::string before = telvor::test::TempDir::read(input);
    const CliRun r = runCli("analyse " + input +
                                " --station 3 --correlation --contour rho 2 h 1 --equivalence rho --threshold 5 --json",
                            false);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(telvor::test::TempDir::read(input), before);
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["station"], "3");

    const auto& c = j["correlation"];
    const std::size_t n = c["columns"].size();
    ASSERT_GT(n, 0u);
    ASSERT_EQ(c["r"].size(), n);
    ASSERT_EQ(c["par"].size(), n);
    // Fixed parameters have null entries on the diagonal and no min. Each free column has a
    // diagonal of 1, and par lies strictly between its min and max.
    int free = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!c["columns"][i]["free"].get<bool>()) {
            EXPECT_TRUE(c["r"][i][i].is_null());
            EXPECT_TRUE(c["min"][i].is_null());
            continue;
        }
        ++free;
        EXPECT_NEAR(c["r"][i][i].get<double>(), 1.0, 1e-9);
        EXPECT_LT(c["min"][i].get<double>(), c["par"][i].get<double>());
        EXPECT_GT(c["max"][i].get<double>(), c["par"][i].get<double>());
    }
    EXPECT_GE(free, 2);

    const auto& g = j["contour"];
    EXPECT_EQ(g["first"]["name"], "rho2");
    EXPECT_EQ(g["second"]["name"], "h1");
    // The contour grid has 9 rows. Its centre cell [4][4] is exactly zero and a corner is
    // positive.
    ASSERT_EQ(g["error"].size(), 9u);
    EXPECT_EQ(g["error"][4][4].get<double>(), 0.0);
    EXPECT_GT(g["error"][0][0].get<double>(), 0.0);

    const auto& e = j["equivalence"];
    EXPECT_EQ(e["kind"], "rho");
    ASSERT_FALSE(e["models"].empty());
    // Each equivalent model listed stays within the --threshold of 5.
    for (const auto& m : e["models"]) EXPECT_LE(m["error"].get<double>(), 5.0);
}

TEST(CliAnalyse, TextTablesAndRefusedArguments) {
    const std::string input = example("profile_reim.tvx");
    const CliRun r = runCli("analyse " + input + " --station 2 --correlation --contour h 1 eps 1");
    ASSERT_EQ(r.status, 0) << r.out;
    for (const char* text : {"Correlation matrix", "\npar ", "\nmin ", "\nmax ", "Model error, % (rows h1, columns eps1)"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;

    struct Refused {
        const char* args;
        const char* message;
    };
    // Each refusal must give a non-zero status and its own text. An unknown parameter name and
    // layer 0 both get the usage message "--contour takes". Pairing a parameter with itself, or
    // naming layer 40, gets "No contour grid" instead.
    for (const Refused& bad : {
             Refused{" --station 2", "Nothing to do"},
             Refused{" --station 99 --correlation", "--station 99: the profile has 40 stations"},
             Refused{" --station 0 --correlation", "--station must be 1 or more"},
             Refused{" --station 2 --contour foo 1 h 1", "--contour takes"},
             Refused{" --station 2 --contour rho 0 h 1", "--contour takes"},
             Refused{" --station 2 --contour rho 1 rho 1", "No contour grid"},
             Refused{" --station 2 --contour rho 40 h 1", "No contour grid"},
             Refused{" --station 2 --equivalence h", "--equivalence takes"},
         }) {
        const CliRun b = runCli("analyse " + input + bad.args);
        EXPECT_NE(b.status, 0) << bad.args;
        EXPECT_NE(b.out.find(bad.message), std::string::npos) << bad.args << "\n" << b.out;
    }
    // These two cases check only the status: no --station, and an input file that does not exist.
    EXPECT_NE(runCli("analyse " + input + " --correlation").status, 0);  // no station
    EXPECT_NE(runCli("analyse missing.tvx --station 1 --correlation").status, 0);
}

}  // namespace
