/*
 * Runs the command-line export on two example model files, once as CSV and once as VTK, and reads
 * both outputs back. The CSV must have a heading row that starts with "station" and ends with "DOI
 * conservative", rows all of the heading's length, positive values in two fixed columns and the
 * expected number of distinct station names. The VTK summary's cell count is checked against the
 * number of CSV data rows. A second test requires a non-zero exit for an unknown format and for an
 * output folder that does not exist.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "tests/support/csv_reader.hpp"
#include "tests/support/run_cli.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using telvor::test::CliRun;
using telvor::test::example;
using telvor::test::runCli;

// Pairs an example model file with the number of distinct station names its CSV export must hold:
// 40 and 25 below.
struct ExampleCase {
    const char* file;
    std::size_t stations;
};

TEST(CliExport, BothExamplesReadBackAsCsvAndVtk) {
    telvor::test::TempDir dir;
    for (const ExampleCase c : {ExampleCase{"profile_reim.tvx", 40}, ExampleCase{"profile_modphase.tvx", 25}}) {
        // Both paths are the same on each pass, so the second example overwrites the first
        // example's outputs.
        const std::string csv = dir.file("models.csv"), vtk = dir.file("models.vtk");
        const CliRun a = runCli("export " + example(c.file) + " --format csv -o " + csv);
        ASSERT_EQ(a.status, 0) << a.out;
        const CliRun b = runCli("export " + example(c.file) + " --format vtk --jobs 1 -o " + vtk);
        ASSERT_EQ(b.status, 0) << b.out;

        bool ok = false;
        const auto rows = telvor::test::readCsv(telvor::test::TempDir::read(csv), &ok);
        ASSERT_TRUE(ok) << c.file;
        ASSERT_GT(rows.size(), 1u);
        EXPECT_EQ(rows[0].front(), "station");
        EXPECT_EQ(rows[0].back(), "DOI conservative");
        std::set<std::string> stations;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            ASSERT_EQ(rows[i].size(), rows[0].size()) << c.file << " row " << i;
            stations.insert(rows[i][0]);
            // Columns are taken by position, so a change in the CSV column order breaks these
            // checks; std::stod throws on text that is not a number, which also fails the test.
            EXPECT_GT(std::stod(rows[i][7]), 0.0);   // resistivity
            EXPECT_GT(std::stod(rows[i][11]), 0.0);  // DOI standard
        }
        EXPECT_EQ(stations.size(), c.stations) << c.file;

        // The cell bounds below follow from the CSV: with 101 rows, that is 100 data rows, the
        // grid must hold between 100 and 200 cells.
        const telvor::test::VtkSummary v = telvor::test::readVtkSummary(telvor::test::TempDir::read(vtk));
        EXPECT_EQ(v.dataset, "UNSTRUCTURED_GRID");
        EXPECT_TRUE(v.countsAgree) << c.file;
        // Every layer a cell, some cut in two at the depth of investigation.
        EXPECT_GE(v.cells, static_cast<long>(rows.size() - 1)) << c.file;
        EXPECT_LE(v.cells, 2 * static_cast<long>(rows.size() - 1)) << c.file;
    }
}

TEST(CliExport, RefusesAnUnknownFormatAndAFolderItCannotWrite) {
    // The unknown format is checked only by its exit status; the unwritable folder must also print
    // "Cannot write".
    EXPECT_NE(runCli("export " + example("profile_reim.tvx") + " --format xls -o /tmp/never.xls").status, 0);
    const CliRun r = runCli("export " + example("profile_reim.tvx") + " -o /nonexistent/folder/m.csv");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("Cannot write"), std::string::npos) << r.out;
}

}  // namespace
