/*
 * Tests how the model file is written and read back against the field data it refers to, plus
 * project import and grid export. savedProfile reads kData, gives each station a model with
 * giveModel, and saves model.tvx beside data.tvd in the same folder. Later tests read that file in
 * several ways: a full round trip, after moving both files, laid onto other field data, after
 * corrupting it, and from another working directory. In every case the data path is resolved from
 * the model file's folder. The ProjectImport tests read .telpr tables into a profile and check
 * what happens with bad or damaged input.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/data/field_data.hpp"
#include "core/data/grid_export.hpp"
#include "core/data/model_file.hpp"
#include "core/data/profile_file.hpp"
#include "core/data/project_import.hpp"
#include "tests/support/temp_dir.hpp"

using namespace telvor;
using telvor::test::TempDir;

namespace {

// Minimal field data with two stations, S1 and S2. S2's second position value, 98, is two below
// S1's 100, which matches the z of 2.0 the round trip expects for S2.
const char* const kData =
    "0 10 20 0\n"
    "0.01 0.1\n"
    "1 1\n"
    "1 1\n"
    "{\nS1\n0 100\nre 1 2\nim 3 4\n}\n"
    "{\nS2\n50 98\nre 5 6\nim 7 8\n}\n";

// Gives a station a complete, self-consistent model: n values per parameter, n - 1 thicknesses
// because the half-space has none, and n depth entries. Every limit and bound is empty and nothing
// is fixed. rho must not be empty, since n - 1 is computed on a size_t.
void giveModel(StationData& s, arofdouble rho, arofdouble eps, arofdouble thick) {
    s.params = {rho, eps};
    s.thick = thick;
    const std::size_t n = rho.size();
    for (int k = 0; k < 2; ++k) {
        s.limits[k].assign(n, {});
        s.bounds[k].assign(n, {});
        s.fixed[k].assign(n, false);
    }
    s.thickLimits.assign(n - 1, {});
    s.thickBounds.assign(n - 1, {});
    s.thickFixed.assign(n - 1, false);
    s.depthLimits.assign(n, {});
    s.depthBounds.assign(n, {});
    s.depthFixed.assign(n, false);
    // Depths are derived from thick and z, so this must run after thick is assigned.
    DepthsFromThicknesses(s);
}

// A loaded profile with models, saved as model file + field data in `dir`.
ProfileData savedProfile(const TempDir& dir) {
    ProfileData p;
    EXPECT_TRUE(readProfileFile(OpenMode::FieldData, dir.write("data.tvd", kData), p).ok);
    // A 0.012 m layer and the value 12.34 check that thin layers and non-round values survive
    // saving.
    giveModel(p.stations[0], {12.34, 1000}, {1, 2}, {0.012});
    giveModel(p.stations[1], {50, 60, 70}, {0, 0, 5}, {3, 4});
    // These three attributes differ from giveModel's defaults, so the round trip can show that
    // each one is saved and read back.
    p.stations[1].fixed[0][1] = true;
    p.stations[1].limits[0][2] = {10, 500};
    p.stations[1].thickBounds[1] = {1, 8};
    EXPECT_TRUE(writeModelFile(dir.file("model.tvx"), p).ok);
    return p;
}

}  // namespace

TEST(ModelFile, RoundTripKeepsModelValues) {
    TempDir dir;
    const ProfileData saved = savedProfile(dir);
    ProfileData p;
    // The target profile starts empty. The model file must bring in the field data it names,
    // because the observed values are compared with the saved profile below.
    const IoResult r = readModelFile(dir.file("model.tvx"), p, ModelFileKind::ProjectData);
    ASSERT_TRUE(r.ok) << r.reason;
    ASSERT_EQ(p.stations.size(), 2u);
    const StationData& a = p.stations[0];
    // Thin layers and odd values survive a save: a saved inversion reopens
    // with the model error it had.
    EXPECT_EQ(a.params[0], (arofdouble{12.34, 1000}));
    EXPECT_EQ(a.thick, (arofdouble{0.012}));
    // S1 has z = 0, so its depths are 0 and 0 + 0.012.
    EXPECT_EQ(a.depth, (arofdouble{0, 0.012}));
    const StationData& b = p.stations[1];
    EXPECT_EQ(b.params[1], (arofdouble{0, 0, 5}));
    EXPECT_EQ(b.fixed[0], (arofbool{false, true, false}));
    EXPECT_EQ(b.limits[0][2], (complex{10, 500}));
    EXPECT_EQ(b.thickBounds[1], (complex{1, 8}));
    // Depths start at the station's own model top.
    EXPECT_DOUBLE_EQ(b.z, 2.0);
    // S2's depths start at z = 2 and add the thicknesses 3 and 4: 2, 5, 9.
    EXPECT_EQ(b.depth, (arofdouble{2, 5, 9}));
    EXPECT_EQ(b.observed[1][0], saved.stations[1].observed[1][0]);
}

TEST(ModelFile, ValuesKeepAtLeastSevenSignificantDigits) {
    ProfileData p;
    // The path is only written into the text here; nothing is read from it.
    p.fileName = "/data/x.tvd";
    p.stations.resize(1);
    StationData& s = p.stations[0];
    s.name = "S";
    s.params = {arofdouble{123.456789, 0.0123456789}, arofdouble{1, 2}};
    s.thick = {0.153456789};
    const std::string text = modelFileText(p);
    // Each value is searched for between newlines so that only whole lines match. 0.0123456789 at
    // seven significant digits becomes 0.01234568, and 0.153456789 becomes 0.1534568.
    EXPECT_NE(text.find("\n123.4567890 0.01234568\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n0.1534568\n"), std::string::npos) << text;
}

TEST(ModelFile, FoundBesideTheModelFileWhenMoved) {
    TempDir first, second;
    savedProfile(first);
    for (const char* name : {"data.tvd", "model.tvx"})
        std::filesystem::rename(first.file(name), second.file(name));
    ProfileData p;
    const IoResult r = readProfileFile(OpenMode::ProjectModel, second.file("model.tvx"), p);
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(p.fileName, second.file("data.tvd"));
    EXPECT_EQ(p.stations[1].layerCount(), 3);
}

TEST(ModelFile, ModelDataIsLaidOntoTheLoadedProfile) {
    TempDir dir;
    savedProfile(dir);
    ProfileData other;
    const std::string otherData =
        "0 10 20 0\n0.01 0.1\n\n\n{\nX\n10 0\nre 9 9\n}\n{\nY\n20 0\nre 9 9\n}\n";
    ASSERT_TRUE(readProfileFile(OpenMode::FieldData, dir.write("other.tvd", otherData), other).ok);
    // ModelOnly applies the saved model to the already-loaded profile. Names and observations
    // stay, and parameters are replaced, as the three checks below show.
    ASSERT_TRUE(readProfileFile(OpenMode::ModelOnly, dir.file("model.tvx"), other).ok);
    EXPECT_EQ(other.stations[0].name, "X");
    EXPECT_EQ(other.stations[1].params[0], (arofdouble{50, 60, 70}));
    EXPECT_EQ(other.stations[1].observed[1][0], (arofdouble{9, 9}));
}

TEST(ModelFile, BadModelFilesFailAndKeepTheProfile) {
    TempDir dir;
    savedProfile(dir);
    const std::string good = TempDir::read(dir.file("model.tvx"));
    // The first line of a model file holds the path to the field data; it is reused so that each
    // broken case still finds data.tvd.
    const std::string firstLine = good.substr(0, good.find('\n') + 1);
    struct Case {
        const char* name;
        std::string text;
    };
    // "fewer stations" keeps both station blocks but claims one. "cut inside a station" ends ten
    // characters before the first block closes. "only one station block" ends just after it. The
    // last case states a layer count its lines do not fill.
    const Case cases[] = {
        {"empty", ""},
        {"missing field data file", "/nowhere/none.tvd\n2\n"},
        {"fewer stations than the profile", firstLine + "1\n" + good.substr(good.find("{"))},
        {"cut inside a station", good.substr(0, good.find("}") - 10)},
        {"only one station block", good.substr(0, good.find("}") + 2)},
        {"layer counts disagree", firstLine + "2\n{\nS1\n1 2\n\n\n\n1\n\n\n\n5\n\n\n\n\n\n\n\n}\n"},
    };
    for (const Case& c : cases) {
        ProfileData p;
        // Each case starts from freshly read field data, so a partial write from one case cannot
        // hide a failure in the next.
        ASSERT_TRUE(readProfileFile(OpenMode::FieldData, dir.file("data.tvd"), p).ok);
        const IoResult r = readModelFile(dir.write("bad.tvx", c.text), p, ModelFileKind::ProjectData);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_FALSE(r.reason.empty()) << c.name;
        // A failed read must leave the profile as it was: no model layers, and the data file name
        // unchanged.
        EXPECT_EQ(p.stations[0].layerCount(), 0) << c.name;
        EXPECT_EQ(p.fileName, dir.file("data.tvd")) << c.name;
    }
}

TEST(ProjectImport, ReadsTablesInFrequencyOrder) {
    TempDir dir;
    const std::string text =
        "Project exported\n"
        "1\n2\n"
        "10 spacing one\n"
        "20 spacing two\n"
        "2\n"
        "3\n"
        "100 0.5 0.6\n"
        "1000 0.7 0.8\n"
        "10000 0.9 1.0\n"
        "0 25 50\n"
        "1 2 3\n"
        "4 5\n"
        "7 8 9 10\n";
    ProfileData p;
    // Imported field data takes the project's file name with .tvd in place of .telpr, as the
    // fileName check shows.
    const IoResult r = readProfileFile(OpenMode::FieldData, dir.write("proj.telpr", text), p);
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(p.header, (arofdouble{0, 10, 20, 0}));
    EXPECT_EQ(p.fileName, dir.file("proj.tvd"));
    ASSERT_EQ(p.stations.size(), 3u);
    EXPECT_EQ(p.stations[2].name, "3");
    // Each frequency keeps its own receiver factors and data line.
    EXPECT_DOUBLE_EQ(p.periods[0], 0.01);
    EXPECT_EQ(p.freqParams[0], (arofdouble{0.9, 0.7, 0.5}));
    // Each per-frequency array lists the file's data lines last first: station 0 reads 1, 4, 7
    // down the file and comes back as {7, 4, 1}.
    EXPECT_EQ(p.stations[0].observed[2][0], (arofdouble{7, 4, 1}));
    // A short data line leaves the remaining stations missing.
    EXPECT_EQ(p.stations[2].observed[2][0], (arofdouble{9, MissingValue, 3}));
    EXPECT_EQ(p.stations[0].observed[1][0], (arofdouble(3, MissingValue)));
    EXPECT_TRUE(p.dataPresent[2]);
    EXPECT_FALSE(p.dataPresent[1]);
}

TEST(ProjectImport, BadProjectsFail) {
    TempDir dir;
    for (const std::string& text : {std::string(""), std::string("1\n2\n3\n4\n7\n2\n"),
                                   std::string("1\n2\n3\n4\n0\n5\n100 1 1\n"),
                                   std::string("1\n2\n3\n4\n0\n1e9\n100 1 1\n"),
                                   std::string("1\n2\n3\n4\n0\n2\n100 1 1\n-5 1 1\n0 1\n")}) {
        ProfileData p;
        // Each text breaks the project layout somewhere, and the import must report failure
        // instead of returning a profile.
        EXPECT_FALSE(readProjectImport(dir.write("bad.telpr", text), p).ok) << text;
    }
    // One frequency gives field data no program can open again.
    ProfileData p;
    const IoResult one = readProjectImport(dir.write("one.telpr", "1\n2\n10\n20\n0\n1\n100 1 1\n0 25\n5 6\n"), p);
    EXPECT_FALSE(one.ok);
    EXPECT_NE(one.reason.find("at least two"), std::string::npos) << one.reason;
}

TEST(ProjectImport, ShortAndDamagedDataLinesAreReported) {
    TempDir dir;
    const std::string file =
        dir.write("p.telpr", "1\n2\n10\n20\n0\n3\n100 1 1\n1000 1 1\n10000 1 1\n0 25 50\n1 2 3\n4 x 6\n7 8\n");
    ProfileData p;
    ReadWarnings warnings;
    ASSERT_TRUE(readProjectImport(file, p, &warnings).ok);
    ASSERT_EQ(warnings.size(), 2u) << testing::PrintToString(warnings);
    EXPECT_NE(warnings[0].find("line 12: station 2: 'x' is not a number"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("line 13: 2 values for 3 stations"), std::string::npos) << warnings[1];
    // The value that could not be read is stored as MissingValue.
    EXPECT_EQ(p.stations[1].observed[1][0][1], MissingValue);
}

TEST(GridExport, LayersSampledWithLogColumns) {
    ProfileData p;
    p.stations.resize(1);
    StationData& s = p.stations[0];
    s.x = 5;
    s.z = 1;
    giveModel(s, {10, 1000}, {2, 4}, {3});
    // The flags {true, false} put resistivity in log10 (10 becomes 1.000, 1000 becomes 3.000) and
    // leave permittivity as it is.
    EXPECT_EQ(modelGridText(p, {true, false}),
              "X Z log_Resistivity Permebility\n"
              "5.00 -2.000 1.000 2.000\n"
              "5.00 -4.000 3.000 4.000\n");
}

namespace {

// Runs a test step from another working directory and comes back.
class WorkingDirectory {
public:
    // The current directory is saved before it is changed, so the destructor can restore it.
    // Because of this, an ASSERT that returns early still leaves the next test in the original
    // directory.
    explicit WorkingDirectory(const std::filesystem::path& to) : before_(std::filesystem::current_path()) {
        std::filesystem::current_path(to);
    }
    ~WorkingDirectory() { std::filesystem::current_path(before_); }
    // Copying is deleted so the saved directory is restored exactly once.
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::filesystem::path before_;
};

}  // namespace

TEST(ModelFile, RelativeDataPathBelongsToTheModelFilesFolder) {
    TempDir project, elsewhere;
    savedProfile(project);
    const std::string models = TempDir::read(project.file("model.tvx"));
    // Everything after the path line. Each variant below gets its own first line and the same
    // station blocks.
    const std::string body = models.substr(models.find('\n'));
    std::filesystem::create_directory(project.path() / "sub");
    std::filesystem::copy_file(project.file("data.tvd"), project.path() / "sub" / "data.tvd");
    project.write("bare.tvx", "data.tvd" + body);
    project.write("sub.tvx", "sub/data.tvd" + body);
    // The same bare name preceded by the bom variant's leading bytes, which the reader must skip
    // before it resolves the path.
    project.write("bom.tvx", "\xEF\xBB\xBF" "data.tvd" + body);
    // The working directory holds other field data of the same name.
    elsewhere.write("data.tvd", "0 10 20 0\n0.01 0.1\n\n\n{\nX\n0 0\nre 9 9\n}\n{\nY\n50 0\nre 9 9\n}\n");
    std::filesystem::create_directory(elsewhere.path() / "sub");
    std::filesystem::copy_file(elsewhere.file("data.tvd"), elsewhere.path() / "sub" / "data.tvd");

    WorkingDirectory cwd(elsewhere.path());
    for (const auto& [name, data] : {std::pair{"bare.tvx", "data.tvd"}, std::pair{"sub.tvx", "sub/data.tvd"},
                                     std::pair{"bom.tvx", "data.tvd"}}) {
        ProfileData p;
        const IoResult r = readProfileFile(OpenMode::ProjectModel, project.file(name), p);
        ASSERT_TRUE(r.ok) << name << ": " << r.reason;
        EXPECT_EQ(p.stations[0].name, "S1") << name;
        // equivalent compares the files themselves, so "sub/data.tvd" and a path built with /
        // still match.
        EXPECT_TRUE(std::filesystem::equivalent(p.fileName, project.file(data))) << name << ": " << p.fileName;
    }
}
