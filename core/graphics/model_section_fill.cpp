#include "core/graphics/model_section_fill.hpp"

#include <algorithm>
#include <cmath>

#include "core/graphics/colours.hpp"

namespace telvor {

namespace {

// Index of the layer whose depth range holds `depth`.
int layerAt(const arofdouble& d, double depth) {
    int k = 0;
    for (int j = 1; j < static_cast<int>(d.size()); ++j)
        if (d[static_cast<std::size_t>(j)] <= depth) k = j;
    return k;
}

double paramAt(const StationData& st, int parameter, int layer) {
    const arofdouble& v = st.params[static_cast<std::size_t>(parameter)];
    if (v.empty()) return MissingValue;
    return v[static_cast<std::size_t>(std::clamp(layer, 0, static_cast<int>(v.size()) - 1))];
}

// Inner samples per interval, in proportion to the interval's thickness so a
// thick layer between thin ones is not painted with its neighbours' values;
// every interval gets one when there are enough. Remainders go to the largest
// fractional share, then to the relatively thickest, then to the upper one.
arofint innerSamples(const arofdouble& bounds, const arofdouble& weight, int inner) {
    const int n = static_cast<int>(bounds.size()) - 1;
    arofint count(static_cast<std::size_t>(n), 0);
    if (n <= 0 || inner <= 0) return count;
    const double total = bounds.back() - bounds.front();
    arofdouble ideal(static_cast<std::size_t>(n));
    int sum = 0;
    for (int j = 0; j < n; ++j) {
        const auto u = static_cast<std::size_t>(j);
        ideal[u] = total > 0 ? inner * (bounds[u + 1] - bounds[u]) / total : static_cast<double>(inner) / n;
        count[u] = static_cast<int>(std::floor(ideal[u]));
        if (inner >= n) count[u] = std::max(1, count[u]);
        sum += count[u];
    }
    auto before = [&](int a, int b, double da, double db) {
        if (da != db) return da > db;
        const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
        if (weight[ua] != weight[ub]) return weight[ua] > weight[ub];
        return a < b;
    };
    while (sum < inner) {
        int best = 0;
        for (int j = 1; j < n; ++j)
            if (before(j, best, ideal[static_cast<std::size_t>(j)] - count[static_cast<std::size_t>(j)],
                       ideal[static_cast<std::size_t>(best)] - count[static_cast<std::size_t>(best)]))
                best = j;
        ++count[static_cast<std::size_t>(best)];
        ++sum;
    }
    while (sum > inner) {
        // Only the minimum of one per interval can overshoot: take from the most over-served.
        int best = -1;
        for (int j = 0; j < n; ++j) {
            if (count[static_cast<std::size_t>(j)] <= 1) continue;
            const double over = count[static_cast<std::size_t>(j)] - ideal[static_cast<std::size_t>(j)];
            if (best < 0 || over > count[static_cast<std::size_t>(best)] - ideal[static_cast<std::size_t>(best)]) best = j;
        }
        if (best < 0) break;
        --count[static_cast<std::size_t>(best)];
        --sum;
    }
    return count;
}

}  // namespace

ContourLattice contourLattice(const ModelSection& section, const ProfileData& profile) {
    ContourLattice lat;
    const arofint& cols = section.columnStations;
    const int n = static_cast<int>(cols.size());
    if (!section.HasSection || n == 0) return lat;
    auto station = [&](int s) -> const StationData& { return profile.stations[static_cast<std::size_t>(s)]; };

    long long count = 0;
    for (int s : cols) {
        const arofdouble& d = station(s).depth;
        // The model top counts as a boundary too.
        for (double b : d)
            if (b >= section.MinDepth && b <= section.MaxDepth) ++count;
    }
    const int perStation = static_cast<int>((count + n - 1) / n);
    lat.rows = std::min(std::max(5, 2 * perStation), 20);

    int step = std::max(1, n * lat.rows / 3000);
    auto usedCount = [&](int s) {
        int c = 0;
        for (int i = 0; i < n; ++i) c += (i == 0 || i == n - 1 || i % s == 0);
        return c;
    };
    // The engine takes at most MaxPoints points: thin further rather than lose columns.
    while (usedCount(step) * lat.rows > ContourEngine::MaxPoints) ++step;

    for (int i = 0; i < n; ++i) {
        if (!(i == 0 || i == n - 1 || i % step == 0)) continue;
        const StationData& st = station(cols[static_cast<std::size_t>(i)]);
        const arofdouble& d = st.depth;
        const double bottom = section.MaxDepth;
        const double top = std::min(std::max(d.front(), section.MinDepth), bottom);
        arofdouble bounds{top};
        for (std::size_t k = 1; k < d.size(); ++k)
            if (d[k] > top + 0.001 && d[k] < bottom - 0.001) bounds.push_back(d[k]);
        bounds.push_back(bottom);
        const int intervals = static_cast<int>(bounds.size()) - 1;

        arofdouble value(static_cast<std::size_t>(intervals)), weight(static_cast<std::size_t>(intervals));
        for (int j = 0; j < intervals; ++j) {
            const double a = bounds[static_cast<std::size_t>(j)], b = bounds[static_cast<std::size_t>(j) + 1];
            const double mid = (a + b) / 2;
            value[static_cast<std::size_t>(j)] = paramAt(st, section.Parameter, layerAt(d, mid));
            const double below = mid - d.front();
            weight[static_cast<std::size_t>(j)] = below > 0 ? (b - a) / below : 1e300;
        }
        const arofint samples = innerSamples(bounds, weight, lat.rows - 2);

        arofdouble depths{top}, values{value.front()};
        for (int j = 0; j < intervals; ++j) {
            const double a = bounds[static_cast<std::size_t>(j)], b = bounds[static_cast<std::size_t>(j) + 1];
            const int c = samples[static_cast<std::size_t>(j)];
            for (int q = 1; q <= c; ++q) {
                depths.push_back(a + (b - a) * q / (c + 1));
                values.push_back(value[static_cast<std::size_t>(j)]);
            }
        }
        depths.push_back(bottom);
        values.push_back(value.back());
        lat.stations.push_back(cols[static_cast<std::size_t>(i)]);
        lat.x.push_back(st.x);
        lat.depths.push_back(std::move(depths));
        lat.values.push_back(std::move(values));
    }
    lat.columns = static_cast<int>(lat.stations.size());
    return lat;
}

ContourPicture contourSectionPicture(const ModelSection& section, const ProfileData& profile, const SectionAxes& axes) {
    const ContourLattice lat = contourLattice(section, profile);
    ContourEngine e;
    for (int c = 0; c < lat.columns; ++c)
        for (int r = 0; r < lat.rows; ++r)
            e.AddPoint(r == 0, lat.values[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)],
                       lat.depths[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)], lat.x[static_cast<std::size_t>(c)]);
    e.Levels = section.Levels;
    e.FillColors = section.FillColors;
    e.LineColors = section.FillColors;
    e.Numlevels = static_cast<int>(section.Levels.size());
    e.LinesVisible = false;
    e.LogScale = section.LogScale;
    e.BuildGrid(lat.columns, lat.rows);
    if (e.TriangleCount == 0) return {};
    const double x0 = axes.px(e.MinX), y0 = axes.py(e.MinY);
    e.pictureWidth = axes.px(e.MaxX) - x0;
    e.pictureHeight = axes.py(e.MaxY) - y0;
    ContourPicture pic = e.DrawContours();
    for (FilledPolygon& f : pic.bands)
        for (PointF& p : f.points) {
            p.x += x0;
            p.y += y0;
        }
    pic.width = axes.width;
    pic.height = axes.height;
    return pic;
}

std::vector<SmoothQuad> smoothQuads(const ModelSection& section, const ProfileData& profile) {
    std::vector<SmoothQuad> quads;
    const arofint& cols = section.columnStations;
    if (!section.HasSection || cols.size() < 2) return quads;
    std::size_t longest = 0;
    for (int s : cols) longest = std::max(longest, profile.stations[static_cast<std::size_t>(s)].depth.size());
    // Common length, then the bottom of the picture as one more boundary so
    // that the half-space reaches it however deep it is set.
    std::vector<arofdouble> depth;
    for (int s : cols) {
        arofdouble d = profile.stations[static_cast<std::size_t>(s)].depth;
        d.resize(longest, d.back());
        d.push_back(std::max(d.back(), section.MaxDepth));
        depth.push_back(std::move(d));
    }
    for (std::size_t i = 0; i + 1 < cols.size(); ++i) {
        const StationData& a = profile.stations[static_cast<std::size_t>(cols[i])];
        const StationData& b = profile.stations[static_cast<std::size_t>(cols[i + 1])];
        for (std::size_t k = 0; k < longest; ++k) {
            SmoothQuad q;
            q.corners = {PointF{a.x, depth[i][k]}, PointF{b.x, depth[i + 1][k]}, PointF{b.x, depth[i + 1][k + 1]},
                         PointF{a.x, depth[i][k + 1]}};
            const double va = paramAt(a, section.Parameter, static_cast<int>(k));
            const double vb = paramAt(b, section.Parameter, static_cast<int>(k));
            q.values = {va, vb, vb, va};
            quads.push_back(q);
        }
    }
    return quads;
}

void renderSmoothSection(OffscreenFill& fill, const ModelSection& section, const ProfileData& profile,
                         const SectionAxes& axes) {
    fill.ScaleMin = section.ScaleMin;
    fill.ScaleMax = section.ScaleMax;
    fill.LogScale = section.LogScale;
    fill.BuildPaletteTexture(section.pal);
    const std::vector<SmoothQuad> quads = smoothQuads(section, profile);
    fill.Render([&](OffscreenFill& g) {
        for (const SmoothQuad& q : quads) {
            TexVertex v[4];
            for (std::size_t c = 0; c < 4; ++c) {
                const PointF p = axes.toPixel(q.corners[c].x, q.corners[c].y);
                v[c] = {p.x, p.y, g.ValueToTexCoord(q.values[c])};
            }
            g.fillQuad(v[0], v[1], v[2], v[3]);
        }
        if (!section.drawborder) return;
        for (const SmoothQuad& q : quads)
            for (std::size_t c = 0; c < 4; ++c)
                g.drawLine(axes.toPixel(q.corners[c].x, q.corners[c].y),
                           axes.toPixel(q.corners[(c + 1) % 4].x, q.corners[(c + 1) % 4].y), clBlack);
    });
}

}  // namespace telvor
