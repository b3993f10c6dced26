// The switch --physical-displacement: offered by every command that computes
// responses, changes the forward output, warns when the profile's frequencies
// leave the range the option is trusted in, and leaves the default alone.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/run_cli.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using telvor::test::example;
using telvor::test::runCli;
using telvor::test::TempDir;

std::string data(const char* name) { return std::string(TELVOR_TEST_DATA) + "/" + name; }
bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

std::string fileText(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PhysicalDisplacementSwitch, OfferedByEveryCommandThatComputesResponses) {
    for (const char* command : {"forward", "synth", "invert", "analyse", "info"})
        EXPECT_TRUE(has(runCli(std::string(command) + " --help").out, "--physical-displacement")) << command;
}

TEST(PhysicalDisplacementSwitch, ChangesTheResponseAndTheDefaultStaysAsRecorded) {
    TempDir dir;
    const std::string plain = dir.file("plain.tvd"), physical = dir.file("physical.tvd");
    ASSERT_EQ(runCli("forward " + example("profile_reim.tvx") + " -o " + plain).status, 0);
    ASSERT_EQ(runCli("forward " + example("profile_reim.tvx") + " -o " + physical + " --physical-displacement").status,
              0);
    EXPECT_EQ(fileText(plain), fileText(data("profile_reim_forward.tvd")));
    EXPECT_NE(fileText(physical), fileText(plain));
}

TEST(PhysicalDisplacementSwitch, WarnsOnlyWhenFrequenciesLeaveTheTrustedRange) {
    TempDir dir;
    std::string text = fileText(data("small.tvd"));
    const std::string low = "fr 1000 100 10000", high = "fr 1000 100 5000000";
    ASSERT_NE(text.find(low), std::string::npos);
    text.replace(text.find(low), low.size(), high);
    const std::string file = dir.file("high.tvd");
    std::ofstream(file, std::ios::binary) << text;
    const std::string warning = "Physical displacement currents:";
    EXPECT_TRUE(has(runCli("info " + file + " --physical-displacement").out, warning));
    EXPECT_FALSE(has(runCli("info " + file).out, warning));
    EXPECT_FALSE(has(runCli("info " + data("small.tvd") + " --physical-displacement").out, warning));
}

}  // namespace
