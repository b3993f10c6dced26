// The shipped example profiles open, and every station of them computes a
// finite model error of the size of the noise they were made with.

#include <gtest/gtest.h>

#include <cmath>

#include "core/data/field_data.hpp"
#include "core/data/model_file.hpp"
#include "core/forward/forward_setup.hpp"
#include "core/forward/station_forward.hpp"

namespace telvor {
namespace {

const std::string examples = std::string(TELVOR_TEST_DATA) + "/../../examples/";

struct Example {
    const char* name;
    std::size_t stations;
    int style;
};

TEST(Examples, EveryStationComputesWithAFiniteModelError) {
    for (const Example& e : {Example{"profile_reim", 40, 0}, Example{"profile_modphase", 25, 1}}) {
        ProfileData p;
        const IoResult r = readModelFile(examples + e.name + ".tvx", p, ModelFileKind::ProjectData);
        ASSERT_TRUE(r.ok) << e.name << ": " << r.reason;
        prepareForwardModel(p);
        ASSERT_EQ(p.stations.size(), e.stations) << e.name;
        EXPECT_EQ(p.componentStyle(), e.style) << e.name;
        ASSERT_EQ(p.frequencyCount(), 16);
        const double decades = 2 * std::log10(p.periods.back() / p.periods.front());
        EXPECT_NEAR(decades, 3.0, 0.01) << e.name;
        computeAllStations(p, true);
        for (const StationData& s : p.stations) {
            EXPECT_TRUE(std::isfinite(s.misfit)) << e.name << " " << s.name;
            // 2 % noise on the components; apparent resistivity amplifies it where
            // the response is flat in resistivity.
            EXPECT_LT(s.misfit, 6.0) << e.name << " " << s.name;
            for (double ra : s.observed[0][0]) EXPECT_TRUE(ra >= 0.1 && ra <= 200001.0) << e.name << " " << ra;
        }
    }
}

}  // namespace
}  // namespace telvor
