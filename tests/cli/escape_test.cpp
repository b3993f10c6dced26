#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/run_cli.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using telvor::test::CliRun;
using telvor::test::example;
using telvor::test::runCli;

// Model errors of the stations of a model file, in order.
std::vector<double> modelErrors(const std::string& model) {
    const auto j = nlohmann::json::parse(runCli("info --json " + model, false).out);
    std::vector<double> out;
    for (const auto& s : j["stations"]) out.push_back(s["modelError"].is_number() ? s["modelError"].get<double>() : -1.0);
    return out;
}

// The module/phase example's station 7 ends its own inversion far above its
// neighbours; the escape brings it to them, the same on any number of jobs.
TEST(CliInvertEscape, StrandedStationOfTheModulePhaseExampleIsRescuedOnAnyJobs) {
    telvor::test::TempDir dir;
    const std::string data = example("profile_modphase.tvd");
    const CliRun off = runCli("invert " + data + " --no-escape -o " + dir.file("off.tvx"));
    ASSERT_EQ(off.status, 0) << off.out;
    const std::vector<double> stranded = modelErrors(dir.file("off.tvx"));
    ASSERT_EQ(stranded.size(), 25u);
    EXPECT_GT(stranded[6], 3.0 * std::max(stranded[5], stranded[7]));

    std::string first;
    for (int jobs : {1, 2}) {
        const std::string out = dir.file("on" + std::to_string(jobs) + ".tvx");
        const CliRun on = runCli("invert " + data + " --jobs " + std::to_string(jobs) + " -o " + out);
        ASSERT_EQ(on.status, 0) << on.out;
        EXPECT_NE(on.out.find("Station 7 left at"), std::string::npos) << on.out;
        const std::vector<double> e = modelErrors(out);
        EXPECT_LT(e[6], 1.5 * std::max(e[5], e[7])) << jobs;
        for (std::size_t i = 0; i < e.size(); ++i)
            if (i != 6) EXPECT_EQ(e[i], stranded[i]) << i;
        // The models, past the first line (the name of the field data file).
        const std::string text = telvor::test::TempDir::read(out);
        const std::string models = text.substr(text.find('\n'));
        if (first.empty()) first = models;
        else EXPECT_TRUE(models == first) << "jobs " << jobs;
    }
}

}  // namespace
