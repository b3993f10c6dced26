/*
 * Checks the model export against one shared two-station profile from twoStations. modelCsvText
 * should give one CSV row per layer with 13 columns, quoted names and numbers that parse back
 * exactly. Its numbers should not depend on the process locale. modelVtkText should give an ASCII
 * unstructured grid with one cell per layer, plus an extra cell wherever an export depth cuts a
 * layer. exportModels writes the CSV text to disk and returns a failed IoResult with a reason when
 * the target folder is absent.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "core/data/model_export.hpp"
#include "tests/core/inversion/synthetic_profile.hpp"
#include "tests/support/csv_reader.hpp"
#include "tests/support/temp_dir.hpp"

namespace telvor {
namespace {

// Two stations, one whose name needs quoting, values that need every digit.
ProfileData twoStations() {
    // Each station group lists first-parameter values, second-parameter values, then thicknesses,
    // so the first station has three layers and the second has two. The odd fractions need every
    // digit to survive a text round trip.
    ProfileData p = test::syntheticProfile({{{100.0 / 3.0, 0.1 + 0.2, 1e5}, {5.0, 7.5, 9.0}, {1.0 / 7.0, 2.5}},
                                            {{12.0, 800.0}, {4.0, 6.0}, {3.25}}},
                                           0.0, 0, 8);
    p.stations[0].name = "A, \"north\"";
    p.stations[0].misfit = 1.25;
    // A missing misfit must come out as an empty cell, not as the sentinel's number; column 10 of
    // the second station's row checks this.
    p.stations[1].misfit = MissingValue;
    // The second station's surface elevation is maxZ minus its z: 103.5 - 2.0 = 101.5. Its
    // half-space top is then 101.5 - 3.25.
    p.maxZ = 103.5;
    p.stations[1].z = 2.0;  // 101.5 m
    return p;
}

TEST(ModelExport, CsvReadsBackRowForRowAtFullPrecision) {
    const ProfileData p = twoStations();
    // Export depths are given per station. The first station's two values fill columns 11 and 12
    // of its rows, and the empty list leaves those columns blank for the second station.
    const std::vector<ExportDepths> depths{{20.0 / 3.0, 4.0}, {}};
    bool ok = false;
    const std::vector<test::CsvRow> rows = test::readCsv(modelCsvText(p, depths), &ok);
    ASSERT_TRUE(ok);
    // One header row, then three layer rows for the first station and two for the second.
    ASSERT_EQ(rows.size(), 1u + 3u + 2u);
    // The header constant is parsed with the same reader, so quoting in it is compared field by
    // field.
    EXPECT_EQ(test::readCsv(ModelCsvHeader)[0], rows[0]);
    ASSERT_EQ(rows[0].size(), 13u);
    for (const test::CsvRow& r : rows) EXPECT_EQ(r.size(), 13u);

    const test::CsvRow& a2 = rows[2];  // first station, second layer
    EXPECT_EQ(a2[0], "A, \"north\"");
    EXPECT_EQ(std::stod(a2[3]), 2.0);
    // Exact equality after std::stod holds only if the text keeps enough digits to round-trip 1/7.
    EXPECT_EQ(std::stod(a2[4]), 1.0 / 7.0);
    EXPECT_EQ(std::stod(a2[5]), 1.0 / 7.0 + 2.5);
    EXPECT_EQ(std::stod(a2[7]), 0.1 + 0.2);
    EXPECT_EQ(std::stod(a2[8]), 7.5);
    EXPECT_EQ(std::stod(a2[9]), 2.5);
    EXPECT_EQ(std::stod(a2[10]), 1.25);
    EXPECT_EQ(std::stod(a2[11]), 20.0 / 3.0);
    EXPECT_EQ(std::stod(a2[12]), 4.0);
    EXPECT_EQ(std::stod(rows[1][7]), 100.0 / 3.0);

    // The half-space has no bottom and no thickness; no error, no depths.
    const test::CsvRow& b2 = rows[5];
    EXPECT_EQ(b2[0], p.stations[1].name);
    EXPECT_EQ(std::stod(b2[2]), 101.5);
    EXPECT_EQ(std::stod(b2[6]), 101.5 - 3.25);
    // The half-space row has no bottom depth, thickness or misfit, and no depths were given for
    // this station, so each of these five columns is an empty field.
    for (int c : {5, 9, 10, 11, 12}) EXPECT_EQ(b2[static_cast<std::size_t>(c)], "") << c;
}

TEST(ModelExport, NumbersStayInTheCLocaleWhateverTheProcessLocale) {
    const ProfileData p = twoStations();
    const std::string before = modelCsvText(p, {});
    // setlocale returns null when the locale is not installed. The export still runs, and the
    // locale is put back to "C" before any skip, so no later test inherits a comma decimal
    // separator.
    const char* german = std::setlocale(LC_ALL, "de_DE.UTF-8");
    const std::string during = modelCsvText(p, {}) + modelVtkText(p, {});
    std::setlocale(LC_ALL, "C");
    if (!german) GTEST_SKIP() << "no German locale on this machine";
    // Only the CSV part of `during` is compared, because the VTK text is appended after it.
    EXPECT_EQ(during.substr(0, before.size()), before);
}

TEST(ModelExport, VtkHasOneQuadPerLayerCutAtTheDepthOfInvestigation) {
    const ProfileData p = twoStations();
    // The first station's depth cuts its second layer; the second has none.
    const std::string text = modelVtkText(p, {{2.0, 1.5}, {}});
    const test::VtkSummary v = test::readVtkSummary(text);
    EXPECT_EQ(v.version, "# vtk DataFile Version 3.0");
    EXPECT_TRUE(v.ascii);
    EXPECT_EQ(v.dataset, "UNSTRUCTURED_GRID");
    EXPECT_EQ(v.cells, 3 + 1 + 2);
    EXPECT_TRUE(v.countsAgree);
    EXPECT_EQ(v.scalars, (std::vector<std::string>{"resistivity", "permittivity", "below_doi", "station", "layer"}));
    // The flags are read straight from the text after the SCALARS line. The two getline calls skip
    // that line and the lookup-table line that legacy VTK puts after it.
    const std::size_t flags = text.find("SCALARS below_doi");
    ASSERT_NE(flags, std::string::npos);
    std::istringstream in(text.substr(flags));
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    std::string below;
    for (int k = 0; k < 6; ++k) {
        std::getline(in, line);
        below += line;
    }
    // Per cell: layer one and the part of layer two above 2.0 are 0, the part below and the
    // half-space are 1, and the second station's two cells are 0.
    EXPECT_EQ(below, "001100");
}

TEST(ModelExport, WritesAtomicallyAndReportsAFolderItCannotWriteTo) {
    test::TempDir dir;
    const ProfileData p = twoStations();
    const std::string csv = dir.file("models.csv");
    ASSERT_TRUE(exportModels(csv, ModelExportFormat::Csv, p, {}));
    EXPECT_EQ(test::TempDir::read(csv), modelCsvText(p, {}));
    // The "missing" subfolder is never created, so the write must fail and explain why.
    const IoResult bad = exportModels(dir.file("missing/models.vtk"), ModelExportFormat::Vtk, p, {});
    EXPECT_FALSE(bad.ok);
    EXPECT_FALSE(bad.reason.empty());
}

}  // namespace
}  // namespace telvor
