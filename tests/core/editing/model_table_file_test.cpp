/*
 * Checks the model table both as shown in cells and as a text file. cellText formats one cell and
 * typedCellValue decides whether typed text is a new value. modelTableText and writeModelTable
 * write the rows, and readModelTable parses a file into a ModelTable. applyModelTable copies a
 * ModelTable onto a station. The reader tests cover skipped lines, the half-space row ending a
 * model, refused files and warnings for damaged rows.
 */
#include <gtest/gtest.h>

#include "core/editing/model_table_file.hpp"
#include "core/editing/table_cells.hpp"
#include "tests/core/editing/station_builder.hpp"
#include "tests/support/temp_dir.hpp"

using namespace telvor;
using telvor::test::layeredStation;
using telvor::test::TempDir;

namespace {

// Rows 0 and 1 are the parameters, row 2 the thickness and row 3 the top depth, whose layer 0 cell
// shows z; every value shown has two decimals.
TEST(TableCells, ShowValuesAtThePrecisionAndTheTopAsZ) {
    const StationData s = layeredStation({123.456, 0.0123}, {5, 6}, {2.25}, 3);
    EXPECT_EQ(cellText(s, 0, 0, 1), "123.46");
    EXPECT_EQ(cellText(s, 0, 1, 0), "0.01");
    EXPECT_EQ(cellText(s, 3, 0, 1), "3.00");
    EXPECT_EQ(cellText(s, 2, 1, 1), "");  // the half-space has no thickness
}

// A comma reads as the decimal point and spaces are trimmed. "2.001" shows as the same "2.00", so
// it is no new value; unreadable or empty text gives none either.
TEST(TableCells, TypedTextIsANewValueOnlyWhenItReadsDifferently) {
    EXPECT_EQ(typedCellValue("2,5", "2.00", 1), 2.5);
    EXPECT_EQ(typedCellValue(" 1e9 ", "100.0", 1), 1e9);
    EXPECT_FALSE(typedCellValue("2.001", "2.00", 1));  // same text at this precision
    EXPECT_FALSE(typedCellValue("abc", "2.00", 1));
    EXPECT_FALSE(typedCellValue("", "2.00", 1));
}

TEST(ModelTableFile, WritesTheCellsAsShown) {
    const StationData s = layeredStation({100, 20.04}, {5, 6}, {2.5}, 1);
    // Per layer: rho, eps, thickness, top depth. The half-space has a blank thickness, and its top
    // is z + 2.5 = 3.50.
    EXPECT_EQ(modelTableText(s, 1), " 100.00 5.00 2.50 1.00\n 20.04 6.00   3.50\n");
}

TEST(ModelTableFile, ReloadsAtTheSavedPrecision) {
    TempDir dir;
    StationData s = layeredStation({123.456, 7.891, 1000.4}, {1.234, 2, 3}, {1.2345, 6.789}, 4);
    ASSERT_TRUE(writeModelTable(dir.file("model.txt"), s, 0));
    ModelTable t;
    ASSERT_TRUE(readModelTable(dir.file("model.mdl"), t));
    // The written file is read back rounded to one decimal: 123.456 gives 123.5, 1.2345 gives 1.2
    // and 6.789 gives 6.8.
    EXPECT_EQ(t.params[0], (arofdouble{123.5, 7.9, 1000.4}));
    EXPECT_EQ(t.params[1], (arofdouble{1.2, 2.0, 3.0}));
    EXPECT_EQ(t.thick, (arofdouble{1.2, 6.8}));

    // With z = 10 and thicknesses 1.2 and 6.8 the tops become 10, 11.2, 18. Row 1 is not in use,
    // so its values are zeroed. The fixed flag on element 1 stays, the added layer starts free and
    // the bounds are cleared.
    StationData target = layeredStation({1, 1}, {1, 1}, {1}, 10);
    target.paramPresent = {true, false};
    target.fixed[0][1] = true;
    target.bounds[0][0] = {0.5, 2};
    applyModelTable(target, t);
    EXPECT_EQ(target.params[0], t.params[0]);
    EXPECT_EQ(target.params[1], (arofdouble{0, 0, 0}));  // not in use at the station
    EXPECT_EQ(target.depth, (arofdouble{10, 11.2, 18}));
    EXPECT_TRUE(target.fixed[0][1]);
    EXPECT_FALSE(target.fixed[0][2]);
    EXPECT_EQ(target.bounds[0][0], (complex{}));
}

// A three-number line before any four-number row is skipped. A three-number line after one is the
// half-space and ends the model. Fewer than two layers, a negative thickness or a leading zero
// refuse the file.
TEST(ModelTableFile, ReaderSkipsStrayLinesAndRefusesTooLittle) {
    TempDir dir;
    struct Case {
        const char* text;
        bool ok;
        int layers;
    };
    const Case cases[] = {
        {"1 2 3\n10 1 2 0\n20 1 0\n", true, 2},          // three numbers before four: skipped
        {"10 1 2 0\nnote\n20 1 3 2\n30 1 5\n40 1 1 1\n", true, 3},  // the half-space ends it
        {"10 1 2 0\n20 1 3 2\n", true, 2},               // no half-space line
        {"10 1 2 0\n", false, 0},
        {"", false, 0},
        {"10 1 -2 0\n20 1 9\n", false, 0},
        {"0 1 2 0\n20 1 9\n", false, 0},
    };
    for (const Case& c : cases) {
        ModelTable t;
        // Marks the table so a refused read can be seen to leave it as it was, with one layer.
        t.params[0] = {42};
        const IoResult r = readModelTable(dir.write("t.mdl", c.text), t);
        EXPECT_EQ(r.ok, c.ok) << c.text;
        EXPECT_EQ(t.layerCount(), c.ok ? c.layers : 1) << c.text;
        if (r.ok) {
            EXPECT_EQ(t.thick.size(), static_cast<std::size_t>(c.layers - 1)) << c.text;
        } else {
            EXPECT_FALSE(r.reason.empty());
        }
    }
    ModelTable t;
    EXPECT_FALSE(readModelTable(dir.file("missing.mdl"), t));
}

}  // namespace

namespace {

// A leading byte-order mark is ignored. The row with 'x' is skipped with a warning instead of
// ending the model, so 30 and 40 still load. The row after the half-space gets its own warning,
// each naming the file and line.
TEST(ModelTableFile, DamagedRowsAreSkippedAndReported) {
    TempDir dir;
    // The damaged second row used to read as the half-space and end the model.
    const std::string file =
        dir.write("t.mdl", "\xEF\xBB\xBF 10 1 2 0\n 20 1 x 2\n 30 1 3 2\n 40 1 5\n 50 1 1\n");
    ModelTable t;
    ReadWarnings warnings;
    ASSERT_TRUE(readModelTable(file, t, &warnings).ok);
    EXPECT_EQ(t.params[0], (arofdouble{10, 30, 40}));
    EXPECT_EQ(t.thick, (arofdouble{2, 3}));
    ASSERT_EQ(warnings.size(), 2u) << testing::PrintToString(warnings);
    EXPECT_EQ(warnings[0], file + ", line 2: 'x' is not a number; skipped");
    EXPECT_EQ(warnings[1], file + ", line 5: a row after the last layer; skipped");
}

}  // namespace
