#include <gtest/gtest.h>

#include <algorithm>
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

// Value of a lattice column at a depth, interpolated as the contour bands are.
double columnValueAt(const ContourLattice& lat, int column, double depth) {
    const arofdouble& d = lat.depths[static_cast<std::size_t>(column)];
    const arofdouble& v = lat.values[static_cast<std::size_t>(column)];
    for (std::size_t i = 0; i + 1 < d.size(); ++i)
        if (depth >= d[i] && depth <= d[i + 1]) return v[i] + (v[i + 1] - v[i]) * (depth - d[i]) / (d[i + 1] - d[i]);
    return MissingValue;
}

}  // namespace

TEST(ModelSectionContour, RowsCountTheModelTopsAndSamplesFollowTheThickness) {
    const ProfileData p = threeStations();
    ModelSection m;
    m.SetStations(p);
    ContourLattice lat = contourLattice(m, p);
    // Eight depths (tops included) inside 0..30 over three stations: 2 * ceil(8/3) = 6 rows.
    ASSERT_EQ(lat.rows, 6);
    ASSERT_EQ(lat.columns, 3);
    // Column A: 0..10 and 10..30 share four inner samples 1 : 3 (ideal 1.33 : 2.67).
    const arofdouble want{0, 5, 15, 20, 25, 30};
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(lat.depths[0][i], want[i], 1e-12) << i;
    EXPECT_EQ(lat.values[0], (arofdouble{100, 100, 10, 10, 10, 10}));
    EXPECT_EQ(lat.depths[1].front(), 4);  // a column starts at its own model top

    // Equal remainders (1.5 and 1.5 of six): the relatively thicker upper interval is served first.
    ProfileData q;
    q.stations = {test::modelStation("A", 0, {0, 10, 20}, {1, 2, 3}),
                  test::modelStation("B", 50, {0, 10, 20, 40}, {1, 2, 3, 4})};
    ModelSection n;
    n.SetStations(q);
    lat = contourLattice(n, q);
    ASSERT_EQ(lat.rows, 8);
    EXPECT_EQ(lat.values[0], (arofdouble{1, 1, 1, 2, 3, 3, 3, 3}));
}

TEST(ModelSectionContour, AThickLayerBetweenThinOnesKeepsItsValue) {
    // Around 240..260 m of the module/phase example: a 3.7 m layer of 25 Ohm.m
    // between 0.8 m of 150 Ohm.m and 0.2 m of the 600 Ohm.m half-space shown.
    ProfileData p;
    p.stations = {test::modelStation("L", 220, {5.8, 6.8, 7.6, 8.46, 10.3}, {150, 25, 3, 25, 600}),
                  test::modelStation("M", 240, {6.0, 6.9, 10.5}, {150, 25, 600}),
                  test::modelStation("N", 260, {5.8, 6.596, 10.296}, {150, 25, 600})};
    ModelSection m;
    m.SetStations(p);
    const ContourLattice lat = contourLattice(m, p);
    ASSERT_EQ(lat.rows, 8);  // 11 depths over 3 stations
    const arofdouble& d = lat.depths[2];
    const int inLayer = static_cast<int>(std::count_if(d.begin(), d.end(), [](double z) { return z > 6.596 && z < 10.296; }));
    EXPECT_EQ(inLayer, 4);  // of six inner samples, in proportion to 0.8 : 3.7 : 0.2
    for (double depth : {7.5, 8.0, 9.0, 9.5}) EXPECT_EQ(columnValueAt(lat, 2, depth), 25) << depth;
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
