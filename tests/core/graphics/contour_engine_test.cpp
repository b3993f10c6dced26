/*
 * Tests ContourEngine's triangulation, level building and drawing, together with smoothIsoline.
 * The triangulation checks cover the triangle for three points, the empty-circle property in a
 * plane with y rescaled to x's span, neighbour links, area coverage, degenerate input and the
 * point cap. Points go in through AddPoint(flag, value, y, x), and Vertices and Triangles are read
 * from index 1 up to the point and triangle counts. The helpers compute areas by the shoelace
 * formula and the area of the convex hull, and build regular lattices. DrawContours is checked for
 * band areas and colours, open and closed isolines and flat triangles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "core/graphics/contour_engine.hpp"

namespace telvor {

namespace {

// Shoelace formula. The absolute value makes orientation irrelevant, and fewer than three points
// give 0.
double polygonArea(const std::vector<PointF>& p) {
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const PointF& u = p[i];
        const PointF& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return std::fabs(a) / 2;
}

// Convex hull area of points (monotone chain).
double hullArea(std::vector<PointF> pts) {
    // The monotone chain needs the points in lexicographic (x, then y) order.
    std::sort(pts.begin(), pts.end(), [](const PointF& a, const PointF& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto cross = [](const PointF& o, const PointF& a, const PointF& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // Both chains together never exceed 2n entries.
    std::vector<PointF> h(2 * pts.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
        h[k++] = pts[i];
    }
    // Upper chain; t = k + 1 keeps the finished lower chain from being popped.
    for (std::size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
        h[k++] = pts[i];
    }
    // The last point repeats the first, so it is dropped.
    h.resize(k - 1);
    return polygonArea(h);
}

// A lattice of cols x rows points over x 0..cols-1, y 0..rows-1.
ContourEngine gridEngine(int cols, int rows, double (*f)(double, double)) {
    ContourEngine e;
    // Ten picture units per lattice step, which later tests divide back out.
    e.pictureWidth = (cols - 1) * 10;
    e.pictureHeight = (rows - 1) * 10;
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) e.AddPoint(r == 0, f(c, r), r, c);
    return e;
}

}  // namespace

TEST(ContourEngine, ThreePointsGiveTheTriangleOfTheInsertionOrder) {
    ContourEngine e;
    e.AddPoint(true, 1, 0, 0);
    e.AddPoint(false, 2, 0, 2);
    e.AddPoint(false, 3, 1, 1);
    e.Triangulate();
    // Triangles are numbered from 1, so the single triangle is Triangles[1].
    ASSERT_EQ(e.TriangleCount, 1);
    // Worked by hand: the cavity of the third point leaves edges (1,5),(5,2),(2,1)
    // of which only (2,1,3) survives the removal of the super-triangle.
    EXPECT_EQ(e.Triangles[1].Corners, (std::array<int, 3>{2, 1, 3}));
    EXPECT_EQ(e.Triangles[1].OnBoundary, (std::array<int, 3>{1, 1, 1}));
    // The label is the point's value written with one decimal.
    EXPECT_EQ(e.Vertices[2].Label, "2.0");
}

TEST(ContourEngine, ScatteredPointsGiveADelaunayTriangulationInTheRescaledPlane) {
    // A fixed seed keeps the point sets and so the expected results reproducible.
    std::mt19937 gen(42);
    // Positions in metres, abscissas below 1: the circle test must use the rescaled plane.
    std::uniform_real_distribution<double> ux(0, 1000), uy(0.01, 0.5);
    for (int n : {4, 7, 30, 120}) {
        ContourEngine e;
        std::vector<PointF> pts;
        for (int i = 0; i < n; ++i) {
            const double x = ux(gen), y = uy(gen);
            e.AddPoint(i == 0, x * y, y, x);
            pts.push_back({x, y});
        }
        e.Triangulate();
        ASSERT_GT(e.TriangleCount, 0);
        // scaled maps y linearly onto [MinX, MaxX]. For example, with y in 0.01..0.5 and x in
        // 3..990, y = 0.255 goes to 3 + 987 * 0.5 = 496.5.
        const double dX = e.MaxX - e.MinX, dY = e.MaxY - e.MinY;
        auto scaled = [&](int i) {
            const dVertex3d& v = e.Vertices[static_cast<std::size_t>(i)];
            return PointF{v.x, e.MinX + dX * (v.y - e.MinY) / dY};
        };
        double area = 0;
        for (int t = 1; t <= e.TriangleCount; ++t) {
            const TriangleRec& tr = e.Triangles[static_cast<std::size_t>(t)];
            const PointF a = scaled(tr.Corners[0]), b = scaled(tr.Corners[1]), c = scaled(tr.Corners[2]);
            // Circumcentre by the determinant form, independent of the engine's slopes.
            const double d = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
            const double ax = a.x * a.x + a.y * a.y, bx = b.x * b.x + b.y * b.y, cx = c.x * c.x + c.y * c.y;
            const double ox = (ax * (b.y - c.y) + bx * (c.y - a.y) + cx * (a.y - b.y)) / d;
            const double oy = (ax * (c.x - b.x) + bx * (a.x - c.x) + cx * (b.x - a.x)) / d;
            const double r2 = (a.x - ox) * (a.x - ox) + (a.y - oy) * (a.y - oy);
            for (int p = 1; p <= n; ++p) {
                const PointF q = scaled(p);
                // The triangle's own corners lie exactly on the circle, so the relative slack of
                // 1e-9 keeps rounding from failing them.
                EXPECT_GE((q.x - ox) * (q.x - ox) + (q.y - oy) * (q.y - oy), r2 * (1 - 1e-9))
                    << "point " << p << " inside triangle " << t << " of " << n;
            }
            // Area is summed in the unscaled plane so that it can be compared with the hull of the
            // raw points.
            area += polygonArea({{e.Vertices[tr.Corners[0]].x, e.Vertices[tr.Corners[0]].y},
                                 {e.Vertices[tr.Corners[1]].x, e.Vertices[tr.Corners[1]].y},
                                 {e.Vertices[tr.Corners[2]].x, e.Vertices[tr.Corners[2]].y}});
            for (int k = 0; k < 3; ++k) {
                const int nb = tr.Neighbours[k];
                // A neighbour index of 0 means no neighbour, and exactly those edges must be
                // flagged as boundary.
                EXPECT_EQ(tr.OnBoundary[k], nb == 0 ? 1 : 0);
                if (nb == 0) continue;
                const TriangleRec& o = e.Triangles[static_cast<std::size_t>(nb)];
                const int ne = tr.NeighbourEdge[k];
                EXPECT_EQ(o.Neighbours[ne], t);
                // Edge k runs from corner k to corner k+1, and the neighbour must hold the same
                // edge in the reverse direction.
                EXPECT_EQ(o.Corners[ne], tr.Corners[(k + 1) % 3]);
                EXPECT_EQ(o.Corners[(ne + 1) % 3], tr.Corners[k]);
            }
        }
        // No overlaps; slivers at the hull may stay uncovered by the finite super-triangle.
        EXPECT_LE(area, hullArea(pts) * (1 + 1e-9)) << n;
        EXPECT_GT(area, hullArea(pts) * 0.95) << n;
    }
}

TEST(ContourEngine, StationByAbscissaPointsTileTheirRectangle) {
    // Uneven station spacing and abscissas spread over decades, as in a pseudo-section.
    const arofdouble xs{0, 35, 50, 140, 200, 260, 400};
    ContourEngine e;
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> uz(1, 100);
    for (double x : xs)
        for (int r = 0; r < 9; ++r) e.AddPoint(r == 0, uz(gen), 0.003 * std::pow(2.2, r), x);
    e.Triangulate();
    double area = 0;
    for (int t = 1; t <= e.TriangleCount; ++t) {
        const TriangleRec& tr = e.Triangles[static_cast<std::size_t>(t)];
        std::vector<PointF> p;
        for (int k = 0; k < 3; ++k) p.push_back({e.Vertices[tr.Corners[k]].x, e.Vertices[tr.Corners[k]].y});
        area += polygonArea(p);
    }
    const double rect = (e.MaxX - e.MinX) * (e.MaxY - e.MinY);
    EXPECT_NEAR(area, rect, 1e-9 * rect);
    // By Euler's formula a triangulation has 2n - 2 - h triangles; here n = 63 and h = 28 hull
    // points, giving 96, which is two per cell of the 6 x 8 grid.
    EXPECT_EQ(e.TriangleCount, 2 * 7 * 9 - 2 - 2 * (7 + 9 - 2));
}

TEST(ContourEngine, DegenerateInputGivesNoTriangles) {
    ContourEngine e;
    e.AddPoint(true, 1, 1, 0);
    e.AddPoint(false, 1, 1, 5);
    e.Triangulate();
    EXPECT_EQ(e.TriangleCount, 0);
    e.AddPoint(false, 1, 1, 9);  // three points on one row
    e.Triangulate();
    EXPECT_EQ(e.TriangleCount, 0);
    e.BuildLevels();
    EXPECT_TRUE(e.Levels.empty());
    EXPECT_TRUE(e.DrawContours().bands.empty());

    ContourEngine full;
    // Values z = i, y = i % 7, x = i. Points past MaxPoints are dropped, so the count stays at the
    // cap.
    for (int i = 0; i < ContourEngine::MaxPoints + 10; ++i) full.AddPoint(false, i, i % 7, i);
    EXPECT_EQ(full.pointCount(), ContourEngine::MaxPoints);
    full.Triangulate();
    EXPECT_GT(full.TriangleCount, 5000);  // the store grows past the old 5000 slots
}

TEST(ContourEngine, ValueOnALevelMovesUpByOnePartIn100000) {
    // z = 3c + r, so vertex 3 (column 0, row 2) holds 2 and vertex 5 holds 4, both equal to
    // levels.
    ContourEngine e = gridEngine(3, 3, [](double c, double r) { return c * 3 + r; });  // 0 .. 8
    e.Numlevels = 3;
    // A 3x3 grid has four cells of two triangles each.
    e.BuildGrid(3, 3);
    ASSERT_EQ(e.TriangleCount, 8);
    e.BuildLevels();  // scale 0..8: levels 2, 4, 6
    ASSERT_EQ(e.Levels, (arofdouble{2, 4, 6}));
    // A vertex value lying exactly on a level is scaled by 1 + 1e-5, so no contour passes through
    // a vertex; vertex 2 (z = 1) matches no level and stays.
    EXPECT_DOUBLE_EQ(e.Vertices[3].z, 2 * (1 + 1e-5));  // column 0, row 2
    EXPECT_DOUBLE_EQ(e.Vertices[5].z, 4 * (1 + 1e-5));
    EXPECT_DOUBLE_EQ(e.Vertices[2].z, 1);
}

TEST(ContourEngine, BandsTileThePictureWithTheColourOfTheirValues) {
    ContourEngine e = gridEngine(5, 4, [](double c, double) { return c; });  // z = x, 0..4
    e.LinesVisible = false;
    e.BuildGrid(5, 4);
    e.Levels = {1.5, 2.5, 3.5};
    // Three levels split the values into four bands, one colour each.
    e.FillColors = {10, 11, 12, 13};
    const ContourPicture pic = e.DrawContours();
    double total = 0;
    std::array<double, 4> perColour{};
    for (const FilledPolygon& f : pic.bands) {
        const double a = polygonArea(f.points);
        total += a;
        perColour[static_cast<std::size_t>(f.colour - 10)] += a;
        double cx = 0;
        for (const PointF& p : f.points) cx += p.x;
        // The mean x of the band's corners, divided by the 10 units per step, gives a z-value
        // inside the band.
        cx /= static_cast<double>(f.points.size()) * 10;  // back to z = x
        EXPECT_EQ(f.colour - 10, bandIndexOf(cx, e.Levels)) << cx;
    }
    EXPECT_NEAR(total, 40.0 * 30.0, 1e-6);
    // The picture is 40 x 30. z < 1.5 covers x < 15, 1.5..2.5 covers a width of 10, and z > 3.5
    // covers 35..40.
    EXPECT_NEAR(perColour[0], 15.0 * 30, 1e-6);
    EXPECT_NEAR(perColour[1], 10.0 * 30, 1e-6);
    EXPECT_NEAR(perColour[3], 5.0 * 30, 1e-6);
}

TEST(ContourEngine, FlatTriangleTakesTheBandAboveItsValue) {
    ContourEngine e;
    e.AddPoint(true, 5, 0, 0);
    e.AddPoint(false, 5, 0, 1);
    e.AddPoint(false, 5, 1, 0);
    e.Triangulate();
    ASSERT_EQ(e.TriangleCount, 1);
    e.Levels = {2, 4, 6, 8};
    e.FillColors = {0, 1, 2, 3, 4};
    const ContourPicture pic = e.DrawContours();
    ASSERT_EQ(pic.bands.size(), 1u);
    // The value 5 lies between levels 4 and 6, which is band 2.
    EXPECT_EQ(pic.bands[0].colour, 2);
}

TEST(ContourEngine, IsolinesAreOpenAcrossTheHullAndClosedAroundAPeak) {
    ContourEngine ramp = gridEngine(5, 4, [](double c, double) { return c; });
    ramp.Numlevels = 1;
    ramp.BuildGrid(5, 4);
    ramp.Levels = {1.5};
    // The isoline of the one level takes the first line colour, 7.
    ramp.LineColors = {7, 8};
    ramp.SmoothImage = true;  // isolines only
    ContourPicture pic = ramp.DrawContours();
    EXPECT_TRUE(pic.bands.empty());
    ASSERT_EQ(pic.isolines.size(), 1u);
    const Polyline& open = pic.isolines[0];
    EXPECT_FALSE(open.closed);
    EXPECT_EQ(open.colour, 7);
    for (const PointF& p : open.points) EXPECT_NEAR(p.x, 15, 1e-9);
    const double y0 = open.points.front().y, y1 = open.points.back().y;
    EXPECT_NEAR(std::min(y0, y1), 0, 1e-9);
    EXPECT_NEAR(std::max(y0, y1), 30, 1e-9);

    // A pyramid peaking at 10 at the centre; level 8.5 is the diamond where |dx| + |dy| = 1.5
    // cells. The bounds 0.7..1.6 allow for linear interpolation on the triangles.
    ContourEngine peak = gridEngine(5, 5, [](double c, double r) { return 10 - std::fabs(c - 2) - std::fabs(r - 2); });
    peak.BuildGrid(5, 5);
    peak.Levels = {8.5};
    peak.LineColors = {1, 2};
    pic = peak.DrawContours();
    ASSERT_EQ(pic.isolines.size(), 1u);
    const Polyline& ring = pic.isolines[0];
    EXPECT_TRUE(ring.closed);
    EXPECT_NEAR(ring.points.front().x, ring.points.back().x, 1e-9);
    EXPECT_NEAR(ring.points.front().y, ring.points.back().y, 1e-9);
    for (const PointF& p : ring.points) {  // stays near the diamond |dx| + |dy| = 1.5 cells
        const double d = std::fabs(p.x / 10 - 2) + std::fabs(p.y / 10 - 2);
        EXPECT_GT(d, 0.7);
        EXPECT_LT(d, 1.6);
    }
}

TEST(ContourEngine, SmoothingUsesSixPointQuadraticPieces) {
    const std::vector<PointF> p{{0, 0}, {10, 0}, {10, 10}};
    const std::vector<PointF> s = smoothIsoline(p, false);
    // p0, m0, five more points of the one piece, p2.
    ASSERT_EQ(s.size(), 8u);
    EXPECT_EQ(s[0], (PointF{0, 0}));
    // The piece is the quadratic with the segment midpoints (5,0) and (10,5) as ends and the
    // corner (10,0) as control: x = 10 - 5(1 - t)^2, y = 5t^2.
    EXPECT_EQ(s[1], (PointF{5, 0}));
    EXPECT_NEAR(s[2].x, 10 - 0.64 * 5, 1e-12);  // t = 0.2
    EXPECT_NEAR(s[2].y, 0.04 * 5, 1e-12);
    EXPECT_NEAR(s[3].x, 10 - 0.25 * 5, 1e-12);  // t = 0.5
    EXPECT_NEAR(s[3].y, 0.25 * 5, 1e-12);
    EXPECT_EQ(s[6], (PointF{10, 5}));
    EXPECT_EQ(s[7], (PointF{10, 10}));
    // Two points have no corner to round and come back as two points; a single point gives
    // nothing.
    EXPECT_EQ(smoothIsoline({{0, 0}, {3, 4}}, false).size(), 2u);
    EXPECT_TRUE(smoothIsoline({{0, 0}}, false).empty());
}

}  // namespace telvor
