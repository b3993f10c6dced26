/*
 * Checks openProfile on files the tests write themselves: synthetic field data of eight stations
 * is saved in a temporary directory and read back. Field data gets start models, computed
 * responses and misfits. A progress callback sees strictly rising percentages ending at 100 and
 * can stop the load by returning false. Results must not depend on the thread count. A model file
 * keeps its saved models whatever start-model settings are passed, and a file that fails to load
 * leaves the target profile as it was.
 */
#include "core/session/open_profile.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "core/data/field_data.hpp"
#include "core/data/model_file.hpp"
#include "tests/core/inversion/synthetic_profile.hpp"
#include "tests/support/temp_dir.hpp"

namespace telvor {
namespace {

// Field data of eight stations over a two- and a three-layer earth.
std::string writeFieldData(const test::TempDir& dir) {
    // Even stations are two-layer with a top resistivity of 50, 70, 90, 110. Odd stations are
    // three-layer. The first thickness grows by 0.2 per station. The data have 12 frequencies and
    // no noise.
    std::vector<test::LayeredModel> models;
    for (int i = 0; i < 8; ++i) {
        if (i % 2 == 0)
            models.push_back({{50.0 + 10 * i, 500.0}, {4.0, 4.0}, {2.0 + 0.2 * i}});
        else
            models.push_back({{300.0, 20.0 + i, 800.0}, {6.0, 6.0, 6.0}, {1.5, 3.0}});
    }
    ProfileData p = test::syntheticProfile(models, 0.0, 0, 12);
    const std::string file = dir.file("line.tvd");
    EXPECT_TRUE(writeObservedData(file, p).ok);
    return file;
}

TEST(OpenProfile, FieldDataGetsStartModelsResponsesAndErrors) {
    test::TempDir dir;
    const std::string file = writeFieldData(dir);
    ProfileData p;
    std::vector<int> percents;
    // The callback returns true to let the load go on. The final 2 is the thread count, compared
    // below with a run on one thread.
    const OpenResult r = openProfile(file, p, StartModelSettings{}, [&](int pc) {
        percents.push_back(pc);
        return true;
    }, 2);
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_FALSE(r.stopped);
    ASSERT_EQ(p.stations.size(), 8u);
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100);
    for (std::size_t i = 1; i < percents.size(); ++i) EXPECT_GT(percents[i], percents[i - 1]);
    for (const StationData& s : p.stations) {
        EXPECT_GE(s.layerCount(), 2);
        // After loading, the stored last parameters equal the current ones.
        EXPECT_EQ(s.lastParams, s.params);
        EXPECT_TRUE(std::isfinite(s.misfit));
        for (double c : s.calculated[1][0]) EXPECT_FALSE(isMissing(c));
    }

    // The same on one thread.
    ProfileData serial;
    // An empty callback and one thread must give exactly the same models, responses and misfits.
    ASSERT_TRUE(openProfile(file, serial, StartModelSettings{}, {}, 1).ok);
    for (std::size_t i = 0; i < p.stations.size(); ++i) {
        EXPECT_EQ(serial.stations[i].params, p.stations[i].params);
        EXPECT_EQ(serial.stations[i].calculated, p.stations[i].calculated);
        EXPECT_EQ(serial.stations[i].misfit, p.stations[i].misfit);
    }
}

TEST(OpenProfile, StoppedLoadKeepsEveryStartModelAndLeavesTheRestUncomputed) {
    test::TempDir dir;
    const std::string file = writeFieldData(dir);
    ProfileData p;
    int calls = 0;
    // The first call returns true (1 < 2) and the second false (2 < 2), so the load stops at the
    // second progress report.
    const OpenResult r = openProfile(file, p, StartModelSettings{}, [&](int) { return ++calls < 2; }, 1);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(calls, 2);
    // Start models exist for all stations, but the last station has a NaN misfit and missing
    // responses, showing it was never computed.
    EXPECT_TRUE(std::isfinite(p.stations[0].misfit));
    const StationData& last = p.stations.back();
    EXPECT_GE(last.layerCount(), 2);
    EXPECT_TRUE(std::isnan(last.misfit));
    for (double c : last.calculated[1][0]) EXPECT_TRUE(isMissing(c));
}

TEST(OpenProfile, ModelFileKeepsItsModelsAndBadFileLeavesProfileAlone) {
    test::TempDir dir;
    const std::string data = writeFieldData(dir);
    ProfileData p;
    ASSERT_TRUE(openProfile(data, p, StartModelSettings{}).ok);
    // A value no start-model method would produce, used to show the model file is read as saved.
    p.stations[3].params[0][0] = 1234.0;
    const std::string model = dir.file("line.tvx");
    ASSERT_TRUE(writeModelFile(model, p).ok);

    ProfileData reopened;
    StartModelSettings other;
    other.method = StartModelMethod::IncrementalFactor;
    // A different start-model method is passed so that any rebuild of the models would show up as
    // a changed value.
    ASSERT_TRUE(openProfile(model, reopened, other).ok);
    ASSERT_EQ(reopened.stations.size(), p.stations.size());
    EXPECT_EQ(reopened.stations[3].params[0][0], 1234.0);  // as saved, not rebuilt
    EXPECT_TRUE(std::isfinite(reopened.stations[3].misfit));

    // "1 2\n" does not load, and reopened keeps the eight stations it already had.
    const std::string bad = dir.write("bad.tvd", "1 2\n");
    const OpenResult r = openProfile(bad, reopened, other);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(reopened.stations.size(), p.stations.size());
}

}  // namespace
}  // namespace telvor
