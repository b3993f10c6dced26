/*
 * Runs the invert command on example field data and model files. It checks the printed station
 * table, the model file it writes (read back through info --json or as text), and the exit status
 * for refused arguments. modelsOf drops a model file's first line so that files written to
 * different paths can be compared. tableRows counts the station rows of the printed table.
 * stationBlock cuts out one station's block. The tests cover a full profile, start models from a
 * settings file, parallel against serial runs, a single station, a profile run from a given
 * station, lateral options, and the alarm stop.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "tests/support/run_cli.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using telvor::test::CliRun;
using telvor::test::example;
using telvor::test::runCli;

// The model file without its first line (the path of its field data).
std::string modelsOf(const std::string& file) {
    // If the file holds no newline, find returns npos, npos + 1 wraps to 0, and the whole text is
    // returned.
    std::string text = telvor::test::TempDir::read(file);
    return text.substr(text.find('\n') + 1);
}

// Counts the lines from the first one starting with "station" up to, but not including, one
// starting with "Model file written". rfind(x, 0) == 0 is a starts-with test. Starting at -1
// leaves out the heading: a heading and 40 station lines give 40. If no line starts with
// "station", the result is -1.
int tableRows(const std::string& out) {
    std::istringstream in(out);
    std::string line;
    int rows = -1;  // the heading
    bool table = false;
    while (std::getline(in, line)) {
        // The flag is set before the count on the same line, so the heading is counted once and
        // cancelled by the -1 start.
        if (line.rfind("station", 0) == 0) table = true;
        if (line.rfind("Model file written", 0) == 0) break;
        if (table) ++rows;
    }
    return rows;
}

TEST(CliInvert, EveryStationOfTheExampleWithTheTableAndAReopenableModelFile) {
    telvor::test::TempDir dir;
    const std::string input = example("profile_reim.tvd");
    const std::string before = telvor::test::TempDir::read(input);
    const std::string out = dir.file("out.tvx");
    const CliRun r = runCli("invert " + input + " -o " + out + " --iterations 3 --jobs 2");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(tableRows(r.out), 40) << r.out;
    EXPECT_NE(r.out.find("Model error before, %"), std::string::npos);
    EXPECT_EQ(telvor::test::TempDir::read(input), before);  // the input is left as it was

    const CliRun info = runCli("info --json " + out, false);
    ASSERT_EQ(info.status, 0) << info.out;
    const auto j = nlohmann::json::parse(info.out);
    // The field data path the model file names must be out.tvd, in the same folder as out.tvx.
    EXPECT_EQ(j["fieldDataFile"], dir.file("out.tvd"));
    ASSERT_EQ(j["stations"].size(), 40u);
    for (const auto& s : j["stations"]) EXPECT_GE(s["layers"].get<int>(), 2);
}

TEST(CliInvert, StartModelsFollowTheSettingsFile) {
    telvor::test::TempDir dir;
    // Writes a settings file with one section and one key set to 2. The run that reads it must
    // start, and here also end, with 2 layers at every station.
    const std::string settings = dir.write("two.in", "[Telvor1dparam]\nForwardModelDefaultLayer_numb=2\n");
    const std::string out = dir.file("two.tvx");
    const CliRun r = runCli("invert " + example("profile_modphase.tvd") + " -o " + out +
                            " --iterations 3 --settings " + settings);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto j = nlohmann::json::parse(runCli("info --json " + out, false).out);
    for (const auto& s : j["stations"]) EXPECT_EQ(s["layers"], 2);
}

TEST(CliInvert, ParallelJobsGiveTheSerialResult) {
    telvor::test::TempDir dir;
    const std::string input = example("profile_modphase.tvd");
    ASSERT_EQ(runCli("invert " + input + " -o " + dir.file("one.tvx") + " --iterations 4 --jobs 1").status, 0);
    ASSERT_EQ(runCli("invert " + input + " -o " + dir.file("two.tvx") + " --iterations 4 --jobs 2").status, 0);
    // Comparing with modelsOf skips the first line, which names each output's own field data file
    // and so differs between one.tvx and two.tvx.
    EXPECT_EQ(modelsOf(dir.file("one.tvx")), modelsOf(dir.file("two.tvx")));
}

TEST(CliInvert, OneStationOfAModelFileAndRefusedArguments) {
    telvor::test::TempDir dir;
    const std::string out = dir.file("one.tvx");
    const CliRun r = runCli("invert " + example("profile_reim.tvx") + " -o " + out +
                            " --station 3 --iterations 3 --style standart");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(tableRows(r.out), 1) << r.out;
    // The other stations keep the models of the file.
    const std::string a = modelsOf(example("profile_reim.tvx")), b = modelsOf(out);
    // Station blocks open with "{\n<name>\n". The text before station 3's block must match, while
    // the whole text must differ because station 3 was inverted again. Stations after 3 are not
    // compared here.
    EXPECT_EQ(a.substr(0, a.find("{\n3\n")), b.substr(0, b.find("{\n3\n")));
    EXPECT_NE(a, b);

    // Refused: station 41 (the example has 40), an unknown style "fast", a field data file holding
    // only "1 2", and a settings file that was never written.
    EXPECT_NE(runCli("invert " + example("profile_reim.tvx") + " -o " + out + " --station 41").status, 0);
    EXPECT_NE(runCli("invert " + example("profile_reim.tvx") + " -o " + out + " --style fast").status, 0);
    EXPECT_NE(runCli("invert " + dir.write("bad.tvd", "1 2\n") + " -o " + out).status, 0);
    EXPECT_NE(runCli("invert " + example("profile_reim.tvd") + " -o " + out + " --settings " + dir.file("none.in"))
                  .status,
              0);
}

// The model block of station `name` in a model file.
std::string stationBlock(const std::string& models, const std::string& name) {
    // Returns the text from the block's opening up to, but not including, the next "}\n", and an
    // empty string if the name is absent. The newline after the name keeps "3" from matching "30".
    // If no "}\n" follows, substr stops at the end of the text.
    const std::size_t at = models.find("{\n" + name + "\n");
    if (at == std::string::npos) return {};
    return models.substr(at, models.find("}\n", at) - at);
}

TEST(CliInvert, ProfileRunFromAStationWithThePreviousModelStyle) {
    telvor::test::TempDir dir;
    const std::string out = dir.file("prev.tvx");
    // Starting at station 38 of 40 gives table rows for 38, 39 and 40.
    const CliRun r = runCli("invert " + example("profile_reim.tvx") + " -o " + out +
                            " --first 38 --profile-style previous --iterations 3");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(tableRows(r.out), 3) << r.out;
    // The stations before the first are written as a run that leaves them
    // alone writes them.
    const std::string last = dir.file("last.tvx");
    // The reference run inverts only station 40 once, which shows how a run writes the stations it
    // does not touch.
    ASSERT_EQ(runCli("invert " + example("profile_reim.tvx") + " -o " + last + " --station 40 --iterations 1").status, 0);
    const std::string a = modelsOf(last), b = modelsOf(out);
    EXPECT_EQ(a.substr(0, a.find("{\n38\n")), b.substr(0, b.find("{\n38\n")));
    // Station 39 comes after the first inverted station, so its model must change.
    EXPECT_NE(stationBlock(a, "39"), stationBlock(b, "39"));

    EXPECT_NE(runCli("invert " + example("profile_reim.tvx") + " -o " + out + " --first 41").status, 0);
    // Refused: a first station past the 40 that exist, --first combined with --station, and a
    // profile style "next".
    EXPECT_NE(runCli("invert " + example("profile_reim.tvx") + " -o " + out + " --first 2 --station 3").status, 0);
    EXPECT_NE(runCli("invert " + example("profile_reim.tvx") + " -o " + out + " --profile-style next").status, 0);
}

TEST(CliInvert, LateralOptionsChangeTheStationsModel) {
    telvor::test::TempDir dir;
    const std::string input = example("profile_modphase.tvx");
    const std::string alone = dir.file("alone.tvx"), lateral = dir.file("lateral.tvx");
    // The same station and iteration count without lateral options gives the baseline, so any
    // difference in station 5's block comes from those options.
    ASSERT_EQ(runCli("invert " + input + " -o " + alone + " --station 5 --iterations 4").status, 0);
    const CliRun r = runCli("invert " + input + " -o " + lateral +
                            " --station 5 --iterations 4 --lateral 2 --lateral-layers 2 --lateral-thickness"
                            " --weigh-power 0.5 --shift-reduce");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(tableRows(r.out), 1) << r.out;
    const std::string a = modelsOf(alone), b = modelsOf(lateral);
    EXPECT_NE(stationBlock(a, "5"), stationBlock(b, "5"));
    // The neighbours keep their models.
    for (const char* name : {"3", "4", "6", "7"}) EXPECT_EQ(stationBlock(a, name), stationBlock(b, name)) << name;

    // Refused: --lateral 21, and --lateral 1 combined with --lateral-layers 6.
    EXPECT_NE(runCli("invert " + input + " -o " + lateral + " --lateral 21").status, 0);
    EXPECT_NE(runCli("invert " + input + " -o " + lateral + " --lateral 1 --lateral-layers 6").status, 0);
}

TEST(CliInvert, AlarmStopEndsTheRunAtTheFirstBigErrorAndStillWritesTheFile) {
    telvor::test::TempDir dir;
    const std::string out = dir.file("alarm.tvx");
    // With --alarm-error 0.1 and a single iteration, the run from station 10 is expected to raise
    // the alarm at its first station.
    const CliRun r = runCli("invert " + example("profile_reim.tvd") + " -o " + out +
                            " --first 10 --iterations 1 --alarm stop --alarm-error 0.1");
    // Exit status 3 marks the stop, unlike the 0 of a finished run.
    EXPECT_EQ(r.status, 3) << r.out;
    EXPECT_NE(r.out.find("Very big model error at station 10"), std::string::npos) << r.out;
    // The table still lists stations 10 to 40, that is 31 rows, and the 30 after station 10 are
    // marked "skipped".
    EXPECT_EQ(tableRows(r.out), 31) << r.out;
    int skipped = 0;
    // Each search starts one character past the last match, so every "skipped" in the output is
    // counted once.
    for (std::size_t at = r.out.find("skipped"); at != std::string::npos; at = r.out.find("skipped", at + 1))
        ++skipped;
    EXPECT_EQ(skipped, 30);
    // The file written after the stop must still open with info.
    EXPECT_EQ(runCli("info " + out).status, 0);

    // Continue: every station, no question.
    const CliRun c = runCli("invert " + example("profile_reim.tvd") + " -o " + out +
                            " --first 38 --iterations 1 --alarm continue --alarm-error 0.1");
    // With the same error limit, --alarm continue must finish with status 0 and print no alarm.
    EXPECT_EQ(c.status, 0) << c.out;
    EXPECT_EQ(c.out.find("Very big model error"), std::string::npos);
}

}  // namespace
