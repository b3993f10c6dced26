/*
 * Checks the render command. A table of argument sets, each with an option that would change
 * nothing or a bad range, must each end with exit status 2 and a message holding the option or a
 * hint. None of them may write the image. Two accepted runs follow: a model file in contour mode
 * with a user range and wells writes a PNG and a .sec file that mentions it, and field data as a
 * phase pseudo-section with data range and a linear scale writes an SVG.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/run_cli.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using telvor::test::CliRun;
using telvor::test::example;
using telvor::test::runCli;

TEST(CliRender, OptionsThatWouldChangeNothingAreRefused) {
    telvor::test::TempDir dir;
    // Every case writes to the same x.png, so the single existence check at the end covers them
    // all.
    const std::string out = " -o " + dir.file("x.png");
    struct Case {
        std::string args;
        const char* says;
    };
    const Case cases[] = {
        {example("profile_reim.tvd") + " --mode relief", "--mode"},
        {example("profile_reim.tvd") + " --wells " + example("wells_reim.crt"), "--model-section"},
        {example("profile_reim.tvx") + " --smooth", "--pseudo-section"},
        {example("profile_reim.tvx") + " --model-section resistivity --xyz " + dir.file("x.dat"), "--xyz"},
        {example("profile_reim.tvx") + " --pseudo-section apparent --no-labels", "--no-labels"},
        {example("profile_reim.tvx") + " --log --linear", "--linear"},
        {example("profile_reim.tvx") + " --range 100 10", "MIN below MAX"},
        // Field data holds start models only: say what to do instead.
        {example("profile_reim.tvd") + " --model-section resistivity", "invert"},
    };
    for (const Case& c : cases) {
        const CliRun r = runCli("render " + c.args + out);
        // Status 2 is required, not just any non-zero status.
        EXPECT_EQ(r.status, 2) << c.args << '\n' << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << '\n' << r.out;
    }
    // No refused run may leave the image behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.png")));
}

TEST(CliRender, UserRangeAndModelOptionsOnTheDefaultModelSection) {
    telvor::test::TempDir dir;
    // A model file shows its model section by default: its options apply.
    const CliRun r = runCli("render " + example("profile_reim.tvx") + " --mode contour --range 1 3000 --wells " +
                            example("wells_reim.crt") + " -o " + dir.file("m.png") + " --sec " + dir.file("m.sec"));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(std::filesystem::exists(dir.file("m.png")));
    // The .sec file must mention the image file's name.
    EXPECT_NE(telvor::test::TempDir::read(dir.file("m.sec")).find("m.png"), std::string::npos);
    const CliRun both = runCli("render " + example("profile_modphase.tvd") +
                               " --pseudo-section phase --data-range --linear -o " + dir.file("p.svg"));
    EXPECT_EQ(both.status, 0) << both.out;
}

}  // namespace
