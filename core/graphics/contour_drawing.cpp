// Colour bands and isolines of the contour engine.
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/graphics/contour_engine.hpp"

namespace telvor {

namespace {

// A corner in drawing coordinates with its value z, which clipping interpolates along with x and
// y.
struct ValuePoint {
    double x, y, z;
};

// A triangle cut by two levels has at most five corners: no allocation.
struct ValuePolygon {
    // Only the first size entries are filled. push_back does no bounds check, so callers rely on
    // clipping by two levels adding at most one corner each (3 → 4 → 5).
    std::array<ValuePoint, 8> points;
    std::size_t size = 0;
    void push_back(const ValuePoint& v) { points[size++] = v; }
};

// The part of a convex polygon where the linear value lies in (lo, hi].
ValuePolygon clipBand(const ValuePolygon& poly, double lo, double hi) {
    // Clips against one level by walking each edge a→b. A corner on the kept side is copied, and a
    // change of side adds the crossing point with z set to the level. For example, a.z 0, b.z 10
    // and level 4 give t 0.4.
    auto clip = [](const ValuePolygon& in, double level, bool keepAbove) {
        ValuePolygon out;
        const std::size_t n = in.size;
        for (std::size_t i = 0; i < n; ++i) {
            const ValuePoint& a = in.points[i];
            const ValuePoint& b = in.points[(i + 1) % n];
            // Above is strict and below is inclusive, so a corner exactly on a level goes to the
            // lower band, which gives the half-open (lo, hi] range.
            const bool inA = keepAbove ? a.z > level : a.z <= level;
            const bool inB = keepAbove ? b.z > level : b.z <= level;
            if (inA) out.push_back(a);
            if (inA != inB) {
                const double t = (level - a.z) / (b.z - a.z);
                out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), level});
            }
        }
        return out;
    };
    ValuePolygon p = poly;
    // An infinite bound skips that cut. bandsOf passes −inf for its lowest piece and +inf for its
    // highest.
    if (std::isfinite(lo)) p = clip(p, lo, true);
    // Fewer than three corners after the lower cut means nothing is left to clip.
    if (p.size >= 3 && std::isfinite(hi)) p = clip(p, hi, false);
    return p;
}

// Row t holds the weights of m0 (A) and m1 (B), taken as offsets from the control point. Entry 0
// is all m0 and entry 5 is all m1, so consecutive pieces meet at the shared midpoints.
const std::array<double, 6> BezierA{1.0, 0.64, 0.25, 0.09, 0.04, 0.0};
const std::array<double, 6> BezierB{0.0, 0.04, 0.25, 0.49, 0.64, 1.0};

PointF mid(const PointF& a, const PointF& b) { return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0}; }

// Quadratic piece from m0 to m1 with control c; the first point is left out.
void appendPiece(std::vector<PointF>& out, const PointF& m0, const PointF& c, const PointF& m1) {
    // Starting at 1 skips m0, which the previous piece or the caller has already appended, so each
    // piece adds five points.
    for (std::size_t t = 1; t < 6; ++t)
        out.push_back({c.x + BezierA[t] * (m0.x - c.x) + BezierB[t] * (m1.x - c.x),
                       c.y + BezierA[t] * (m0.y - c.y) + BezierB[t] * (m1.y - c.y)});
}

}  // namespace

std::vector<PointF> smoothIsoline(const std::vector<PointF>& p, bool closed) {
    std::vector<PointF> out;
    if (closed) {
        std::vector<PointF> q = p;
        // A repeated closing point is dropped so that the modulo indexing below visits each vertex
        // once.
        if (q.size() > 1 && q.front() == q.back()) q.pop_back();
        const std::size_t m = q.size();
        // Two points come back unchanged, and zero or one point gives an empty line.
        if (m < 3) return closed && m == 2 ? q : std::vector<PointF>{};
        // Every traced point is the control of one piece, so the curve closes.
        out.push_back(mid(q[0], q[1]));
        for (std::size_t i = 0; i < m; ++i)
            appendPiece(out, mid(q[i], q[(i + 1) % m]), q[(i + 1) % m], mid(q[(i + 1) % m], q[(i + 2) % m]));
        return out;
    }
    const std::size_t n = p.size();
    if (n < 2) return out;
    if (n == 2) return p;
    // An open line keeps its true endpoints, and only interior points become controls. For n = 3
    // the result is p0, mid01, five piece points and p2, eight points in all.
    out.push_back(p[0]);
    out.push_back(mid(p[0], p[1]));
    for (std::size_t i = 0; i + 2 < n; ++i) appendPiece(out, mid(p[i], p[i + 1]), p[i + 1], mid(p[i + 1], p[i + 2]));
    out.push_back(p[n - 1]);
    return out;
}

// Needs n + 1 fill colours. A triangle with any non-finite coordinate or value produces no bands.
void ContourEngine::bandsOf(const TriangleRec& t, std::vector<FilledPolygon>& out) const {
    const int n = static_cast<int>(Levels.size());
    if (n == 0 || static_cast<int>(FillColors.size()) < n + 1) return;
    ValuePolygon tri;
    for (std::size_t k = 0; k < 3; ++k) {
        const dVertex3d& v = Vertices[static_cast<std::size_t>(t.Corners[k])];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return;
        tri.push_back({v.x, v.y, v.z});
    }
    auto emit = [&](const ValuePolygon& poly, int colourIndex) {
        if (poly.size < 3) return;
        FilledPolygon f;
        f.colour = FillColors[static_cast<std::size_t>(colourIndex)];
        f.points.reserve(poly.size);
        for (std::size_t i = 0; i < poly.size; ++i) f.points.push_back(toPicture(poly.points[i].x, poly.points[i].y));
        out.push_back(std::move(f));
    };
    const double z0 = tri.points[0].z, z1 = tri.points[1].z, z2 = tri.points[2].z;
    const double zMin = std::min({z0, z1, z2}), zMax = std::max({z0, z1, z2});
    const auto L = [&](int k) { return Levels[static_cast<std::size_t>(k)]; };
    // A triangle entirely below the first level or above the last one is a single band, 0 or n,
    // and needs no clipping.
    if (zMax < L(0)) return emit(tri, 0);
    if (zMin > L(n - 1)) return emit(tri, n);
    if (z0 == z1 && z1 == z2) return emit(tri, bandIndexOf(z0, Levels));

    // k0 is the first level not below zMin and k1 the last not above zMax. Only the bands between
    // them can cut the triangle. With levels {10, 20, 30} and z from 12 to 25, k0 = k1 = 1, which
    // emits (−inf, 20] in colour 1 and (20, inf) in colour 2.
    int k0 = 0;
    while (k0 < n && L(k0) < zMin) ++k0;
    int k1 = n - 1;
    while (k1 > 0 && L(k1) > zMax) --k1;
    const double inf = std::numeric_limits<double>::infinity();
    for (int k = k0; k <= k1; ++k) emit(clipBand(tri, k == k0 ? -inf : L(k - 1), L(k)), k);
    emit(clipBand(tri, L(k1), inf), k1 + 1);
}

// Colour 0 (black) is used when LineColors has no entry for this level. Visited flags are reset
// first, so each level traces independently.
void ContourEngine::isolinesOf(int level, std::vector<Polyline>& out) {
    const double L = Levels[static_cast<std::size_t>(level)];
    const int colour = level < static_cast<int>(LineColors.size()) ? LineColors[static_cast<std::size_t>(level)] : 0;
    for (int t = 1; t <= TriangleCount; ++t) Triangles[static_cast<std::size_t>(t)].Visited = {0, 0, 0};

    auto corner = [&](int t, int e) -> const dVertex3d& {
        const TriangleRec& r = Triangles[static_cast<std::size_t>(t)];
        return Vertices[static_cast<std::size_t>(r.Corners[static_cast<std::size_t>(e % 3)])];
    };
    auto crossed = [&](int t, int e) {
        const double za = corner(t, e).z, zb = corner(t, e + 1).z;
        // The comparison is strict, so an edge whose end lies exactly on L counts as uncrossed;
        // nudgeValuesOffLevels keeps values off levels for this reason.
        return (za < L && L < zb) || (zb < L && L < za);
    };
    auto crossing = [&](int t, int e) {
        // Both triangles of an edge must give the very same point.
        const TriangleRec& r = Triangles[static_cast<std::size_t>(t)];
        // Interpolation always starts from the lower vertex index, so both triangles sharing an
        // edge compute bit-identical points and joined pieces meet exactly.
        const bool flip = r.Corners[static_cast<std::size_t>(e)] > r.Corners[static_cast<std::size_t>((e + 1) % 3)];
        const dVertex3d& a = corner(t, flip ? e + 1 : e);
        const dVertex3d& b = corner(t, flip ? e : e + 1);
        const double f = (L - a.z) / (b.z - a.z);
        return toPicture(a.x + f * (b.x - a.x), a.y + f * (b.y - a.y));
    };
    auto visited = [&](int t, int e) -> std::uint8_t& {
        return Triangles[static_cast<std::size_t>(t)].Visited[static_cast<std::size_t>(e)];
    };

    // Walks from the entry edge e to the triangle's other crossed edge, marks that edge on both
    // sides as visited, and moves into the neighbour through it.
    auto trace = [&](int t, int e) {
        std::vector<PointF> pts{crossing(t, e)};
        visited(t, e) = 1;
        // Each step crosses one triangle, so a line is never longer than this.
        for (int guard = 0; guard <= TriangleCount; ++guard) {
            int next = -1;
            for (int j = 0; j < 3; ++j)
                if (j != e && crossed(t, j)) {
                    next = j;
                    break;
                }
            // Reaching an already visited edge means a closed loop has come back to its start.
            if (next < 0 || visited(t, next)) break;
            pts.push_back(crossing(t, next));
            visited(t, next) = 1;
            const TriangleRec& r = Triangles[static_cast<std::size_t>(t)];
            const int nb = r.Neighbours[static_cast<std::size_t>(next)];
            // No neighbour means the line has left the mesh at its boundary.
            if (nb == 0) break;
            const int ne = r.NeighbourEdge[static_cast<std::size_t>(next)];
            if (ne > 2 || visited(nb, ne)) break;
            visited(nb, ne) = 1;
            if (nb == t) break;  // a step that does not move
            t = nb;
            e = ne;
        }
        return pts;
    };

    // Pass 0 starts only at boundary edges, so open lines are traced whole from one end. Pass 1
    // starts from interior crossings still unvisited, which can only lie on closed loops.
    for (int pass = 0; pass < 2; ++pass) {
        const bool closed = pass == 1;
        for (int t = 1; t <= TriangleCount; ++t) {
            for (int e = 0; e < 3; ++e) {
                const bool boundary = Triangles[static_cast<std::size_t>(t)].OnBoundary[static_cast<std::size_t>(e)] == 1;
                if (boundary == closed || visited(t, e) || !crossed(t, e)) continue;
                Polyline line;
                line.colour = colour;
                line.closed = closed;
                line.points = smoothIsoline(trace(t, e), closed);
                // Traces that smooth to fewer than two points are dropped.
                if (line.points.size() >= 2) out.push_back(std::move(line));
            }
        }
    }
}

void ContourEngine::DrawTriangleBands(int t, std::vector<FilledPolygon>& out) {
    if (t < 1 || t > TriangleCount) return;
    // Scales are recomputed first so toPicture matches the current extents and picture size.
    computeScales();
    bandsOf(Triangles[static_cast<std::size_t>(t)], out);
}

ContourPicture ContourEngine::DrawContours() {
    ContourPicture pic;
    pic.width = pictureWidth;
    pic.height = pictureHeight;
    if (TriangleCount <= 0) return pic;
    computeScales();
    // With SmoothImage set, no bands are produced and the picture holds isolines only.
    if (!SmoothImage)
        for (int t = 1; t <= TriangleCount; ++t) bandsOf(Triangles[static_cast<std::size_t>(t)], pic.bands);
    if (LinesVisible)
        for (int k = 0; k < static_cast<int>(Levels.size()); ++k) isolinesOf(k, pic.isolines);
    return pic;
}

}  // namespace telvor
