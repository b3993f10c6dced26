#include <gtest/gtest.h>

#include <cmath>

#include "core/graphics/colours.hpp"
#include "core/graphics/model_section_fill.hpp"
#include "graphics_fixtures.hpp"

namespace telvor {

namespace {

ProfileData threeStations() {
    ProfileData p;
    p.stations = {test::modelStation("A", 0, {0, 10, 30}, {100, 10, 1000}),
                  test::modelStation("B", 100, {4, 14}, {100, 50}),
                  test::modelStation("C", 300, {2, 12, 22}, {80, 20, 500})};
    return p;
}

}  // namespace

TEST(ModelSectionContour, ColumnsAreSampledPerIntervalWithLeftoversToTheThickest) {
    const ProfileData p = threeStations();
    ModelSection m;
    m.SetStations(p);
    ContourLattice lat = contourLattice(m, p);
    // Five boundaries inside 0..30 over three stations: 2 * ceil(5/3) = 4, at least 5 rows.
    ASSERT_EQ(lat.rows, 5);
    ASSERT_EQ(lat.columns, 3);
    const arofdouble& a = lat.depths[0];
    EXPECT_EQ(a.front(), 0);
    EXPECT_NEAR(a[1], 10.0 / 3, 1e-12);  // 0..10 is relatively thicker than 10..30: it gets the spare sample
    EXPECT_NEAR(a[2], 20.0 / 3, 1e-12);
    EXPECT_EQ(a[3], 20);
    EXPECT_EQ(a[4], 30);
    EXPECT_EQ(lat.values[0], (arofdouble{100, 100, 100, 10, 10}));
    EXPECT_EQ(lat.depths[1].front(), 4);  // a column starts at its own model top

    // Equal relative thickness (10..30 and 30..90 both 1): the upper interval is served first.
    ProfileData q;
    q.stations = {test::modelStation("A", 0, {0, 10, 30, 90, 110}, {1, 2, 3, 4, 5}),
                  test::modelStation("B", 50, {0, 10, 30, 90, 110}, {1, 2, 3, 4, 5})};
    ModelSection n;
    n.SetStations(q);
    lat = contourLattice(n, q);
    ASSERT_EQ(lat.rows, 8);
    const arofdouble want{0, 10.0 / 3, 20.0 / 3, 10 + 20.0 / 3, 10 + 40.0 / 3, 60, 100, 110};
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(lat.depths[0][i], want[i], 1e-12) << i;
    EXPECT_EQ(lat.values[0], (arofdouble{1, 1, 1, 2, 2, 3, 4, 4}));
}

TEST(ModelSectionContour, ManyStationsAreThinnedToFitTheEngine) {
    ProfileData p;
    arofdouble depth, rho;
    for (int k = 0; k < 12; ++k) {
        depth.push_back(5.0 * k);
        rho.push_back(10.0 + k);
    }
    for (int i = 0; i < 299; ++i) p.stations.push_back(test::modelStation("S", 10.0 * i, depth, rho));
    ModelSection m;
    m.SetStations(p);
    const ContourLattice lat = contourLattice(m, p);
    EXPECT_EQ(lat.rows, 20);
    EXPECT_LE(lat.columns * lat.rows, ContourEngine::MaxPoints);
    EXPECT_EQ(lat.stations.front(), 0);
    EXPECT_EQ(lat.stations.back(), 298);
    const SectionAxes ax{m.LeftX, m.RightX, m.MinDepth, m.MaxDepth, false, 600, 200};
    const ContourPicture pic = contourSectionPicture(m, p, ax);
    EXPECT_FALSE(pic.bands.empty());
    EXPECT_TRUE(pic.isolines.empty());
}

TEST(ModelSectionSmooth, QuadsJoinNeighbouringStationsLayerByLayer) {
    const ProfileData p = threeStations();
    ModelSection m;
    m.SetStations(p);
    std::vector<SmoothQuad> q = smoothQuads(m, p);
    ASSERT_EQ(q.size(), 2u * 3u);
    EXPECT_EQ(q[0].corners, (std::array<PointF, 4>{PointF{0, 0}, {100, 4}, {100, 14}, {0, 10}}));
    EXPECT_EQ(q[0].values, (std::array<double, 4>{100, 100, 100, 100}));
    EXPECT_EQ(q[1].values, (std::array<double, 4>{10, 50, 50, 10}));  // B's half-space continues below its last top
    EXPECT_EQ(q[2].corners[1], (PointF{100, 14}));
    EXPECT_EQ(q[2].corners[2], (PointF{100, 30}));

    m.MaxDepth = 50;  // a deeper bottom: every half-space reaches it
    q = smoothQuads(m, p);
    EXPECT_EQ(q[2].corners[3], (PointF{0, 50}));
    EXPECT_EQ(q[2].values[0], 1000);

    OffscreenFill fill;
    const SectionAxes ax{0, 300, 0, 50, false, 300, 50};
    fill.CreateContext(300, 50);
    m.drawborder = false;
    renderSmoothSection(fill, m, p, ax);
    EXPECT_EQ(fill.image().pixel(50, 5), fill.colourOfTexCoord(fill.ValueToTexCoord(100)));
    EXPECT_EQ(fill.image().pixel(0, 45), clRed);  // A's half-space, the largest value
}

}  // namespace telvor
