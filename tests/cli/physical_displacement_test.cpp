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

// Joins the name to the TELVOR_TEST_DATA folder given at build time with "/".
std::string data(const char* name) { return std::string(TELVOR_TEST_DATA) + "/" + name; }
// True when the text contains the substring anywhere.
bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// Reads the whole file in binary mode; a file that cannot be opened gives an empty string.
std::string fileText(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PhysicalDisplacementSwitch, OfferedByEveryCommandThatComputesResponses) {
    // The --help text of each of these five commands must mention the switch.
    for (const char* command : {"forward", "synth", "invert", "analyse", "info"})
        EXPECT_TRUE(has(runCli(std::string(command) + " --help").out, "--physical-displacement")) << command;
}

TEST(PhysicalDisplacementSwitch, ChangesTheResponseAndTheDefaultStaysAsRecorded) {
    TempDir dir;
    const std::string plain = dir.file("plain.tvd"), physical = dir.file("physical.tvd");
    ASSERT_EQ(runCli("forward " + example("profile_reim.tvx") + " -o " + plain).status, 0);
    ASSERT_EQ(runCli("forward " + example("profile_reim.tvx") + " -o " + physical + " --physical-displacement").status,
              0);
    // The default output is compared byte for byte with the stored profile_reim_forward.tvd, so
    // any change in default values or formatting fails here.
    EXPECT_EQ(fileText(plain), fileText(data("profile_reim_forward.tvd")));
    EXPECT_NE(fileText(physical), fileText(plain));
}

TEST(PhysicalDisplacementSwitch, WarnsOnlyWhenFrequenciesLeaveTheTrustedRange) {
    TempDir dir;
    std::string text = fileText(data("small.tvd"));
    // Replaces the first "fr 1000 100 10000" in small.tvd with a line whose highest frequency is
    // 5000000. The assert makes sure the text is present before replace uses its position.
    const std::string low = "fr 1000 100 10000", high = "fr 1000 100 5000000";
    ASSERT_NE(text.find(low), std::string::npos);
    text.replace(text.find(low), low.size(), high);
    const std::string file = dir.file("high.tvd");
    std::ofstream(file, std::ios::binary) << text;
    const std::string warning = "Physical displacement currents:";
    // The warning needs both the switch and the raised frequency. The next two runs each drop one
    // of them and must stay silent.
    EXPECT_TRUE(has(runCli("info " + file + " --physical-displacement").out, warning));
    EXPECT_FALSE(has(runCli("info " + file).out, warning));
    EXPECT_FALSE(has(runCli("info " + data("small.tvd") + " --physical-displacement").out, warning));
}

// A model whose Q = w eps0 eps rho passes the trusted one at the highest
// frequency (30 kHz) is named with its Q; the example's own models are not.
TEST(PhysicalDisplacementSwitch, WarnsOfAModelBeyondTheTrustedDisplacementRatio) {
    TempDir dir;
    std::string model = fileText(example("profile_reim.tvx"));
    const std::string rho = "150.0000000 25.0000000 600.0000000";
    ASSERT_NE(model.find(rho), std::string::npos);
    // With the existing note's numbers, 2π · 30000 · 8.854e-12 · 5 · 1e6 is about 8.34.
    model.replace(model.find(rho), rho.size(), "150.0000000 25.0000000 1000000.0000000");  // eps 5: Q 8.34
    // The example field data is copied in under the same name, because a model file's field data
    // is looked for beside it.
    std::ofstream(dir.file("profile_reim.tvd"), std::ios::binary) << fileText(example("profile_reim.tvd"));
    const std::string file = dir.file("resistive.tvx");
    std::ofstream(file, std::ios::binary) << model;
    const std::string warning = "the models reach Q = w eps0 eps rho = 8.34";
    for (const char* command : {"forward", "synth"}) {
        const std::string out = dir.file(std::string(command) + ".tvd");
        // Only synth gets --noise 1 --seed 1; forward takes the arguments unchanged.
        const std::string extra = std::string(command) == "synth" ? " --noise 1 --seed 1" : "";
        const auto on = runCli(std::string(command) + " " + file + " -o " + out + extra + " --physical-displacement");
        // The warning must also name where the bound is passed: station 1, layer 3, the layer
        // whose resistivity was raised.
        EXPECT_TRUE(has(on.out, warning) && has(on.out, "station 1, layer 3")) << command << ": " << on.out;
        EXPECT_FALSE(has(runCli(std::string(command) + " " + file + " -o " + out + extra).out, warning)) << command;
    }
    EXPECT_TRUE(has(runCli("info " + file + " --physical-displacement").out, warning));
    // The unchanged example model file is the control and must not trigger the model warning.
    EXPECT_FALSE(has(runCli("info " + example("profile_reim.tvx") + " --physical-displacement").out, "the models reach"));
}

}  // namespace
