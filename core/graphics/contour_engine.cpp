/*
 * Turns the 1-based points in Vertices into a triangle mesh, either by incremental Delaunay
 * insertion for scattered points (Triangulate) or by two triangles per lattice cell (BuildGrid).
 * Both measure the extents, derive the scale limits through contourScaleLimits, store triangles
 * 1-based in Triangles, and finish with computeNeighbours. computeNeighbours records the shared
 * edges and boundary flags that isoline tracing follows. Points must be added before either build,
 * and BuildLevels needs a built mesh. PlaceCoordinates later remaps x and y from the raw
 * coordinates without rebuilding the triangles.
 */
#include "core/graphics/contour_engine.hpp"

#include <algorithm>
#include <cmath>

#include "core/util/text.hpp"

namespace telvor {

namespace {

// Circumcircle of a triangle being built, kept so that every later point is
// tested against it without recomputing the centre.
struct WorkTriangle {
    // a, b and c are vertex indices. kind selects which of the two stored tests circleHolds
    // applies.
    int a = 0, b = 0, c = 0;
    enum Kind : std::uint8_t { Centre, AtOrBelowY, AtOrRightOfX } kind = Centre;
    double xc = 0.0, yc = 0.0, r2 = 0.0;  // Centre
    double key = 0.0;                     // y1 or x1 for the degenerate kinds
};

// Tolerance for calling an edge horizontal and for calling two bisector slopes equal.
constexpr double CircleEps = 1e-7;

// Finds the circumcentre where the perpendicular bisectors of edges 1–2 and 2–3 meet, with m1 and
// m2 as the bisector slopes. If all three points share one y, the circle test becomes the
// half-plane y ≤ key.
WorkTriangle makeWorkTriangle(int a, int b, int c, const std::vector<double>& xs, const std::vector<double>& ys) {
    WorkTriangle t;
    t.a = a;
    t.b = b;
    t.c = c;
    const double x1 = xs[a], y1 = ys[a], x2 = xs[b], y2 = ys[b], x3 = xs[c], y3 = ys[c];
    const bool flat12 = std::fabs(y2 - y1) <= CircleEps;
    const bool flat23 = std::fabs(y3 - y2) <= CircleEps;
    double xc, yc;
    if (flat12 && flat23) {
        t.kind = WorkTriangle::AtOrBelowY;
        t.key = y1;
        return t;
    }
    // A horizontal edge 1–2 has the vertical bisector x = (x1 + x2) / 2, so only the other
    // bisector is needed for yc.
    if (flat12) {
        const double m2 = -(x3 - x2) / (y3 - y2);
        const double mx2 = (x2 + x3) / 2.0, my2 = (y2 + y3) / 2.0;
        xc = (x1 + x2) / 2.0;
        yc = m2 * (xc - mx2) + my2;
    } else if (flat23) {
        const double m1 = -(x2 - x1) / (y2 - y1);
        const double mx1 = (x1 + x2) / 2.0, my1 = (y1 + y2) / 2.0;
        xc = (x2 + x3) / 2.0;
        yc = m1 * (xc - mx1) + my1;
    } else {
        const double m1 = -(x2 - x1) / (y2 - y1);
        const double m2 = -(x3 - x2) / (y3 - y2);
        const double mx1 = (x1 + x2) / 2.0, my1 = (y1 + y2) / 2.0;
        const double mx2 = (x2 + x3) / 2.0, my2 = (y2 + y3) / 2.0;
        // Parallel bisectors mean collinear points. Depending on whether y2 lies between y1 and
        // y3, either a centre is taken directly or the test becomes the half-plane x ≤ key.
        if (std::fabs(m1 - m2) > CircleEps) {
            xc = (m1 * mx1 - m2 * mx2 + my2 - my1) / (m1 - m2);
            yc = m1 * (xc - mx1) + my1;
        } else if (!((y2 > y1 && y2 < y3) || (y2 < y1 && y2 > y3))) {
            xc = x1;
            yc = (y1 + y3) / 2.0;
        } else {
            t.kind = WorkTriangle::AtOrRightOfX;
            t.key = x1;
            return t;
        }
    }
    t.xc = xc;
    t.yc = yc;
    // The squared radius is measured to corner b, which avoids a square root in every test.
    t.r2 = (x2 - xc) * (x2 - xc) + (y2 - yc) * (y2 - yc);
    return t;
}

inline bool circleHolds(const WorkTriangle& t, double xp, double yp) {
    switch (t.kind) {
        // In the degenerate kinds, a point is inside when it lies at or below y = key, or at or
        // left of x = key.
        case WorkTriangle::AtOrBelowY: return t.key >= yp;
        case WorkTriangle::AtOrRightOfX: return t.key >= xp;
        default: {
            const double dx = xp - t.xc, dy = yp - t.yc;
            // A point exactly on the circle also counts as inside, so the triangle is replaced.
            return dx * dx + dy * dy <= t.r2;
        }
    }
}

struct Edge {
    int a, b;
};

}  // namespace

void ContourEngine::clear() {
    // Entry 0 is a placeholder that keeps indices 1-based. PointCount 1 means no points.
    Vertices.assign(1, dVertex3d{});
    PointCount = 1;
    Triangles.assign(1, TriangleRec{});
    TriangleCount = 0;
}

void ContourEngine::AddPoint(bool firstOfStation, double z, double rawY, double rawX) {
    // PointCount runs one ahead of the count, so this accepts exactly MaxPoints points: the one
    // that would make PointCount 4502 is ignored.
    if (PointCount > MaxPoints) return;
    if (static_cast<int>(Vertices.size()) <= PointCount) Vertices.resize(static_cast<std::size_t>(PointCount) + 1);
    dVertex3d& v = Vertices[static_cast<std::size_t>(PointCount)];
    v.x = v.RawX = rawX;
    v.y = v.RawY = rawY;
    v.z = z;
    v.FirstOfStation = firstOfStation;
    v.Label = formatNumber(0, true, z);
    ++PointCount;
}

void ContourEngine::computeExtents() {
    const int n = PointCount - 1;
    // With no points the minima stay above the maxima, and computeScales then falls back to a
    // scale of 1.
    MinX = MinY = DataMin = 1e300;
    MaxX = MaxY = DataMax = -1e300;
    for (int i = 1; i <= n; ++i) {
        const dVertex3d& v = Vertices[static_cast<std::size_t>(i)];
        MinX = std::min(MinX, v.x);
        MaxX = std::max(MaxX, v.x);
        MinY = std::min(MinY, v.y);
        MaxY = std::max(MaxY, v.y);
        DataMin = std::min(DataMin, v.z);
        DataMax = std::max(DataMax, v.z);
    }
}

void ContourEngine::computeScales() {
    const double dX = MaxX - MinX, dY = MaxY - MinY;
    // The data extent is mapped onto the picture. For example, dX = 512 with width 1024 gives 2
    // pixels per unit. A zero or negative extent gives 1.
    ScaleX = dX > 0 ? pictureWidth / dX : 1.0;
    ScaleY = dY > 0 ? pictureHeight / dY : 1.0;
}

// The effective limits are written back into UserMin and UserMax, so later calls and callers see
// what was actually used.
void ContourEngine::applyScaleLimits(bool regularGrid) {
    ScaleRequest req;
    req.useUserLimits = UseUserLimits;
    req.userMin = UserMin;
    req.userMax = UserMax;
    req.logScale = LogScale;
    req.dataMin = DataMin;
    req.dataMax = DataMax;
    if (regularGrid)
        req.regularGrid = true;
    else
        req.admissible = admissibleRanges;
    const ScaleLimits lim = contourScaleLimits(req);
    ScaleMin = lim.scaleMin;
    ScaleMax = lim.scaleMax;
    UserMin = lim.userMin;
    UserMax = lim.userMax;
}

void ContourEngine::Triangulate() {
    TriangleCount = 0;
    Triangles.assign(1, TriangleRec{});
    const int n = PointCount - 1;
    // Fewer than three points leave the mesh empty, and the extents and scale limits are not
    // updated.
    if (n < 3) return;

    computeExtents();
    // Limits are set before the collinearity check, so even a point set that yields no triangles
    // gets a scale.
    applyScaleLimits(false);

    const double dX = MaxX - MinX, dY = MaxY - MinY;
    computeScales();
    // Points on one line (or non-finite ones) give no triangles.
    if (!(dX > 0) || !(dY > 0) || !std::isfinite(dX) || !std::isfinite(dY)) return;

    // Vertices n+1 to n+3 form a super-triangle reaching two box extents beyond the centre, so it
    // encloses every point. For x from 0 to 10 its x corners are −15, 5 and 25.
    const double cx = (MinX + MaxX) / 2.0, cy = (MinY + MaxY) / 2.0;
    Vertices.resize(static_cast<std::size_t>(n) + 4);
    Vertices[static_cast<std::size_t>(n) + 1].x = cx - 2 * dX;
    Vertices[static_cast<std::size_t>(n) + 1].y = cy - 2 * dY;
    Vertices[static_cast<std::size_t>(n) + 2].x = cx;
    Vertices[static_cast<std::size_t>(n) + 2].y = cy + 2 * dY;
    Vertices[static_cast<std::size_t>(n) + 3].x = cx + 2 * dX;
    Vertices[static_cast<std::size_t>(n) + 3].y = cy - 2 * dY;

    // The circle test runs with y mapped onto the x range.
    std::vector<double> xs(static_cast<std::size_t>(n) + 4), ys(static_cast<std::size_t>(n) + 4);
    for (int i = 1; i <= n + 3; ++i) {
        const dVertex3d& v = Vertices[static_cast<std::size_t>(i)];
        xs[static_cast<std::size_t>(i)] = v.x;
        // y is rescaled onto the x range so the circle test sees both axes on one scale. For x
        // from 0 to 100 and y from 0 to 1, y = 0.5 becomes 50.
        ys[static_cast<std::size_t>(i)] = MinX + dX * (v.y - MinY) / dY;
    }

    std::vector<WorkTriangle> tris;
    tris.reserve(2 * static_cast<std::size_t>(n) + 8);
    tris.push_back(makeWorkTriangle(n + 1, n + 2, n + 3, xs, ys));
    std::vector<Edge> edges;
    std::vector<bool> dropped;

    for (int p = 1; p <= n; ++p) {
        const double xp = xs[static_cast<std::size_t>(p)], yp = ys[static_cast<std::size_t>(p)];
        edges.clear();
        std::size_t j = 0;
        // Removes every triangle whose circle holds p by swapping in the last one. j is not
        // advanced after a removal, because the swapped-in triangle still has to be tested.
        while (j < tris.size()) {
            const WorkTriangle& t = tris[j];
            if (circleHolds(t, xp, yp)) {
                edges.push_back({t.a, t.b});
                edges.push_back({t.b, t.c});
                edges.push_back({t.c, t.a});
                tris[j] = tris.back();
                tris.pop_back();
            } else {
                ++j;
            }
        }
        dropped.assign(edges.size(), false);
        // An edge shared by two removed triangles appears once in each direction. Both copies are
        // dropped, which leaves only the outline of the cavity. The search is quadratic in the
        // number of collected edges.
        for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
            if (dropped[e]) continue;
            for (std::size_t f = e + 1; f < edges.size(); ++f) {
                if (!dropped[f] && edges[e].a == edges[f].b && edges[e].b == edges[f].a) {
                    dropped[e] = dropped[f] = true;
                    break;
                }
            }
        }
        // Each outline edge is joined to p, refilling the cavity.
        for (std::size_t e = 0; e < edges.size(); ++e)
            if (!dropped[e]) tris.push_back(makeWorkTriangle(edges[e].a, edges[e].b, p, xs, ys));
    }

    std::size_t j = 0;
    while (j < tris.size()) {
        const WorkTriangle& t = tris[j];
        // Triangles touching a super-triangle vertex are removed, leaving only triangles among
        // real points.
        if (t.a > n || t.b > n || t.c > n) {
            tris[j] = tris.back();
            tris.pop_back();
        } else {
            ++j;
        }
    }
    // The three super-triangle vertices are discarded again.
    Vertices.resize(static_cast<std::size_t>(n) + 1);

    // Triangles keep entry 0 empty, so triangle indices are 1-based like the vertices.
    Triangles.assign(tris.size() + 1, TriangleRec{});
    for (std::size_t i = 0; i < tris.size(); ++i)
        Triangles[i + 1].Corners = {tris[i].a, tris[i].b, tris[i].c};
    TriangleCount = static_cast<int>(tris.size());
    computeNeighbours();
}

void ContourEngine::computeNeighbours() {
    // Each edge gets a key made from its smaller corner index in the high 32 bits and the larger
    // in the low bits. Edges 7–3 and 3–7 both give (3 << 32) | 7.
    struct Slot {
        std::uint64_t key;
        int tri;
        int edge;
    };
    std::vector<Slot> slots;
    slots.reserve(3 * static_cast<std::size_t>(TriangleCount));
    for (int t = 1; t <= TriangleCount; ++t) {
        TriangleRec& r = Triangles[static_cast<std::size_t>(t)];
        r.Neighbours = {0, 0, 0};
        // 255 marks an edge with no neighbour. isolinesOf stops tracing at any NeighbourEdge above
        // 2.
        r.NeighbourEdge = {255, 255, 255};
        for (int e = 0; e < 3; ++e) {
            const auto a = static_cast<std::uint32_t>(r.Corners[static_cast<std::size_t>(e)]);
            const auto b = static_cast<std::uint32_t>(r.Corners[static_cast<std::size_t>((e + 1) % 3)]);
            const std::uint64_t key = (std::uint64_t{std::min(a, b)} << 32) | std::max(a, b);
            slots.push_back({key, t, e});
        }
    }
    // Equal vertex pairs end up next to each other: one shared edge each.
    std::stable_sort(slots.begin(), slots.end(), [](const Slot& l, const Slot& r) { return l.key < r.key; });
    // Two consecutive equal keys are one shared edge, linked in both directions. ++i skips the
    // partner slot.
    for (std::size_t i = 0; i + 1 < slots.size(); ++i) {
        if (slots[i].key != slots[i + 1].key) continue;
        const Slot& s = slots[i];
        const Slot& o = slots[i + 1];
        TriangleRec& ts = Triangles[static_cast<std::size_t>(s.tri)];
        TriangleRec& to = Triangles[static_cast<std::size_t>(o.tri)];
        ts.Neighbours[static_cast<std::size_t>(s.edge)] = o.tri;
        ts.NeighbourEdge[static_cast<std::size_t>(s.edge)] = static_cast<std::uint8_t>(o.edge);
        to.Neighbours[static_cast<std::size_t>(o.edge)] = s.tri;
        to.NeighbourEdge[static_cast<std::size_t>(o.edge)] = static_cast<std::uint8_t>(s.edge);
        ++i;
    }
    // An edge without a neighbour is a boundary edge, which is where isolinesOf begins its open
    // lines.
    for (int t = 1; t <= TriangleCount; ++t) {
        TriangleRec& r = Triangles[static_cast<std::size_t>(t)];
        for (int e = 0; e < 3; ++e)
            r.OnBoundary[static_cast<std::size_t>(e)] = r.Neighbours[static_cast<std::size_t>(e)] == 0 ? 1 : 0;
    }
}

void ContourEngine::BuildGrid(int columns, int rows) {
    TriangleCount = 0;
    Triangles.assign(1, TriangleRec{});
    // The grid is built only when there are exactly columns × rows points. The product is taken in
    // long long so a large lattice cannot overflow int.
    if (columns < 2 || rows < 2 || static_cast<long long>(columns) * rows != PointCount - 1) return;

    computeExtents();
    // Passing regularGrid ignores the admissible ranges and widens a constant range by 100 instead
    // of 10.
    applyScaleLimits(true);
    computeScales();

    // Column-major numbering. With rows = 3, P(1, 2) = 1·3 + 2 + 1 = 6.
    auto P = [rows](int c, int r) { return c * rows + r + 1; };
    Triangles.reserve(2 * static_cast<std::size_t>(columns - 1) * static_cast<std::size_t>(rows - 1) + 1);
    for (int c = 0; c + 1 < columns; ++c) {
        for (int r = 0; r + 1 < rows; ++r) {
            TriangleRec t1, t2;
            // Every cell is split along its diagonal from (c, r) to (c+1, r+1).
            t1.Corners = {P(c, r), P(c, r + 1), P(c + 1, r + 1)};
            t2.Corners = {P(c, r), P(c + 1, r + 1), P(c + 1, r)};
            Triangles.push_back(t1);
            Triangles.push_back(t2);
        }
    }
    TriangleCount = static_cast<int>(Triangles.size()) - 1;
    // The lattice's neighbours are the shared edges of its cells.
    computeNeighbours();
    // Any levels already set apply to the lattice values, so values sitting exactly on a level are
    // moved off it now.
    nudgeValuesOffLevels();
}

void ContourEngine::nudgeValuesOffLevels() {
    if (Levels.empty()) return;
    for (int i = 1; i < PointCount; ++i) {
        double& z = Vertices[static_cast<std::size_t>(i)].z;
        // The shift is relative: a value of 20 on a level becomes 20.0002. A value of 0 stays 0.
        if (std::find(Levels.begin(), Levels.end(), z) != Levels.end()) z += z / 100000.0;
    }
}

void ContourEngine::BuildLevels() {
    // Needs at least three triangles and more than one point.
    if (Numlevels <= 0 || TriangleCount <= 2 || PointCount <= 2) return;
    Levels = BuildLevelValues(ScaleMin, ScaleMax, Numlevels, LogScale);
    // interpolated(steps) returns steps + 1 colours, which gives Numlevels + 1 fills and Numlevels
    // + 2 line colours.
    FillColors = pal.interpolated(Numlevels);
    LineColors = ipal.interpolated(Numlevels + 1);
    // Values that now coincide with the new levels are moved off them so tracing sees clean
    // crossings.
    nudgeValuesOffLevels();
}

void ContourEngine::PlaceCoordinates(bool logX, bool logY) {
    const int n = PointCount - 1;
    if (n < 1) return;
    for (int i = 1; i <= n; ++i) {
        dVertex3d& v = Vertices[static_cast<std::size_t>(i)];
        // log10 of a zero raw value gives −inf, and of a negative one NaN.
        v.x = logX ? std::log10(v.RawX) : v.RawX;
        v.y = logY ? std::log10(v.RawY) : v.RawY;
    }
    // computeExtents also recomputes DataMin and DataMax. Restoring them keeps the range the scale
    // limits were derived from.
    const double dMin = DataMin, dMax = DataMax;
    computeExtents();
    DataMin = dMin;
    DataMax = dMax;
    computeScales();
}

}  // namespace telvor
