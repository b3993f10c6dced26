/*
 * Builds the two continuous pictures of the model section. The contour mode samples each column
 * into a fixed number of depth points and hands the columns × rows grid to the contour engine. It
 * keeps each triangle's bands with their pixel bounds, so ContourSection::update can re-cut only
 * the triangles beside changed columns and report dirty rectangles. The smooth mode joins
 * neighbouring stations with quadrilaterals between matching layer boundaries and fills them
 * through an offscreen texture fill; SmoothSection::update likewise redraws only changed areas.
 * Both updates return no value when a full build is needed.
 */
#include "core/graphics/model_section_fill.hpp"

#include <algorithm>
#include <cmath>

#include "core/graphics/colours.hpp"
#include "core/util/text.hpp"

namespace telvor {

namespace {

// Index of the layer whose depth range holds `depth`.
int layerAt(const arofdouble& d, double depth) {
    // Returns the last layer whose top lies at or above `depth`. Depths above the second boundary,
    // including depths above the model top, give layer 0.
    int k = 0;
    for (int j = 1; j < static_cast<int>(d.size()); ++j)
        if (d[static_cast<std::size_t>(j)] <= depth) k = j;
    return k;
}

// The layer is clamped to the values present; a station with no values gives MissingValue.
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
    // Example: bounds 0, 10, 100 with 8 samples give ideal shares 0.8 and 7.2, floors 0 and 7, and
    // 1 and 7 after the minimum of one. With bounds 0, 1, 2, 100 and 3 samples, the minimum gives
    // 1, 1, 2, and the thick interval hands one back, giving 1, 1, 1.
    const int n = static_cast<int>(bounds.size()) - 1;
    arofint count(static_cast<std::size_t>(n), 0);
    if (n <= 0 || inner <= 0) return count;
    const double total = bounds.back() - bounds.front();
    arofdouble ideal(static_cast<std::size_t>(n));
    int sum = 0;
    for (int j = 0; j < n; ++j) {
        const auto u = static_cast<std::size_t>(j);
        // A zero total thickness shares the samples evenly.
        ideal[u] = total > 0 ? inner * (bounds[u + 1] - bounds[u]) / total : static_cast<double>(inner) / n;
        count[u] = static_cast<int>(std::floor(ideal[u]));
        // With fewer samples than intervals the counts stay at their floors, so only this minimum
        // can push the sum above `inner`.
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
    // The sum ends equal to `inner`: the first loop fills up to it, and an overshoot implies some
    // count above one to take from.
    return count;
}

}  // namespace

ContourLattice contourLattice(const ModelSection& section, const ProfileData& profile) {
    ContourLattice lat;
    const arofint& cols = section.columnStations;
    const int n = static_cast<int>(cols.size());
    if (!section.HasSection || n == 0) return lat;
    auto station = [&](int s) -> const StationData& { return profile.stations[static_cast<std::size_t>(s)]; };

    // Rows are the average number of model boundaries within the depth range per column, doubled
    // and held between 5 and 20. Example: 3 columns with 13 such boundaries give ceil(13/3) = 5,
    // so 10 rows.
    long long count = 0;
    for (int s : cols) {
        const arofdouble& d = station(s).depth;
        // The model top counts as a boundary too.
        for (double b : d)
            if (b >= section.MinDepth && b <= section.MaxDepth) ++count;
    }
    const int perStation = static_cast<int>((count + n - 1) / n);
    lat.rows = std::min(std::max(5, 2 * perStation), 20);

    // Columns are thinned to every step-th one, and the first and last are always kept. Example:
    // 1000 columns with 20 rows start at step 6, which uses 168 columns.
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
        // The model top is clamped into MinDepth..MaxDepth. Inner boundaries within 0.001 of the
        // top or bottom are dropped, so no interval is nearly empty.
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
            // Each interval takes the value of the layer at its middle, so an interval cut by
            // MinDepth still gets the right layer.
            value[static_cast<std::size_t>(j)] = paramAt(st, section.Parameter, layerAt(d, mid));
            // The weight is the thickness relative to the depth below the model top, so equal
            // thicknesses weigh more near the surface. An interval whose middle is not below the
            // top gets the highest weight. The weight only breaks ties in innerSamples.
            const double below = mid - d.front();
            weight[static_cast<std::size_t>(j)] = below > 0 ? (b - a) / below : 1e300;
        }
        // The top and bottom take two of the rows, so every column gets exactly lat.rows points.
        const arofint samples = innerSamples(bounds, weight, lat.rows - 2);

        arofdouble depths{top}, values{value.front()};
        for (int j = 0; j < intervals; ++j) {
            const double a = bounds[static_cast<std::size_t>(j)], b = bounds[static_cast<std::size_t>(j) + 1];
            const int c = samples[static_cast<std::size_t>(j)];
            for (int q = 1; q <= c; ++q) {
                // Samples sit evenly inside their interval, never on a boundary, and carry the
                // interval's value, so a sharp step falls between two samples.
                depths.push_back(a + (b - a) * q / (c + 1));
                values.push_back(value[static_cast<std::size_t>(j)]);
            }
        }
        // The bottom point repeats the deepest value, as the top point repeats the shallowest.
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
    ContourSection c;
    c.build(section, profile, axes);
    return c.picture(axes.width, axes.height);
}

// Merges r with every rectangle it touches, edges included. After each merge the scan restarts,
// because the grown rectangle may now touch one already passed. Example: (0,0,10,10) and
// (20,0,30,10) stay apart; adding (10,0,20,10) merges all three into (0,0,30,10).
void addDirtyRect(DirtyRects& rects, RectF r) {
    auto touches = [](const RectF& a, const RectF& b) {
        return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
    };
    for (std::size_t i = 0; i < rects.size();) {
        if (touches(rects[i], r)) {
            r = {std::min(r.left, rects[i].left), std::min(r.top, rects[i].top), std::max(r.right, rects[i].right),
                 std::max(r.bottom, rects[i].bottom)};
            rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;
        } else {
            ++i;
        }
    }
    rects.push_back(r);
}

namespace {

RectF unite(const RectF& a, const RectF& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Needs at least one point.
RectF boundsOf(const PointF* p, std::size_t n) {
    RectF r{p[0].x, p[0].y, p[0].x, p[0].y};
    for (std::size_t i = 1; i < n; ++i) r = unite(r, {p[i].x, p[i].y, p[i].x, p[i].y});
    return r;
}

// Pixels a primitive within `r` can touch: whole pixels around it and one
// more, for the rounding of fills and lines.
RectF pixelsAround(const RectF& r) {
    return {std::floor(r.left) - 2, std::floor(r.top) - 2, std::ceil(r.right) + 2, std::ceil(r.bottom) + 2};
}

// These tests are strict, so rectangles that only share an edge do not overlap, unlike the
// touching test in addDirtyRect.
bool overlaps(const RectF& a, const RectF& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

void ContourSection::build(const ModelSection& section, const ProfileData& profile, const SectionAxes& axes) {
    lattice = contourLattice(section, profile);
    engine = ContourEngine{};
    bands.clear();
    bounds.clear();
    // Points go in column by column and top to bottom, so vertex c·rows + r + 1 is row r of column
    // c, which update relies on.
    for (int c = 0; c < lattice.columns; ++c)
        for (int r = 0; r < lattice.rows; ++r)
            engine.AddPoint(r == 0, lattice.values[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)],
                            lattice.depths[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)],
                            lattice.x[static_cast<std::size_t>(c)]);
    // The engine takes the section's levels and colours; the lines get the fill colours but are
    // hidden.
    engine.Levels = section.Levels;
    engine.FillColors = section.FillColors;
    engine.LineColors = section.FillColors;
    engine.Numlevels = static_cast<int>(section.Levels.size());
    engine.LinesVisible = false;
    engine.LogScale = section.LogScale;
    engine.BuildGrid(lattice.columns, lattice.rows);
    // Without triangles the bands stay empty, and update always asks for a full build.
    if (engine.TriangleCount == 0) return;
    // origin is the pixel of the engine's minimum corner; cut adds it to every band point.
    origin = {axes.px(engine.MinX), axes.py(engine.MinY)};
    engine.pictureWidth = axes.px(engine.MaxX) - origin.x;
    engine.pictureHeight = axes.py(engine.MaxY) - origin.y;
    const auto count = static_cast<std::size_t>(engine.TriangleCount);
    bands.resize(count);
    bounds.resize(count);
    // Triangles are numbered from 1, while bands and bounds are indexed from 0.
    for (int t = 1; t <= engine.TriangleCount; ++t) cut(t);
}

void ContourSection::cut(int t) {
    const auto i = static_cast<std::size_t>(t - 1);
    bands[i].clear();
    engine.DrawTriangleBands(t, bands[i]);
    for (FilledPolygon& f : bands[i])
        for (PointF& p : f.points) {
            p.x += origin.x;
            p.y += origin.y;
        }
    // The bands lie inside their triangle.
    PointF corner[3];
    for (std::size_t k = 0; k < 3; ++k) {
        // The bounds come from the triangle's corners rather than its bands, so they cover the
        // triangle even when it yields no band.
        const dVertex3d& v = engine.Vertices[static_cast<std::size_t>(engine.Triangles[static_cast<std::size_t>(t)].Corners[k])];
        const PointF p = engine.toPicture(v.x, v.y);
        corner[k] = {p.x + origin.x, p.y + origin.y};
    }
    bounds[i] = pixelsAround(boundsOf(corner, 3));
}

std::optional<DirtyRects> ContourSection::update(const ModelSection& section, const ProfileData& profile) {
    ContourLattice fresh = contourLattice(section, profile);
    // The grid size, stations and positions must be unchanged; otherwise there is no value and the
    // caller rebuilds.
    if (engine.TriangleCount == 0 || fresh.rows != lattice.rows || fresh.columns != lattice.columns ||
        fresh.stations != lattice.stations || fresh.x != lattice.x)
        return std::nullopt;
    // The picture's extent follows the highest top and the bottom: a column
    // that moves it changes the whole picture.
    double minY = 1e300, maxY = -1e300;
    for (const arofdouble& d : fresh.depths) {
        minY = std::min(minY, *std::min_element(d.begin(), d.end()));
        maxY = std::max(maxY, *std::max_element(d.begin(), d.end()));
    }
    if (minY != engine.MinY || maxY != engine.MaxY) return std::nullopt;

    DirtyRects dirty;
    const int rows = lattice.rows, columns = lattice.columns;
    for (int c = 0; c < columns; ++c) {
        const auto uc = static_cast<std::size_t>(c);
        // Unchanged columns keep their vertices and triangles.
        if (fresh.depths[uc] == lattice.depths[uc] && fresh.values[uc] == lattice.values[uc]) continue;
        for (int r = 0; r < rows; ++r) {
            dVertex3d& v = engine.Vertices[static_cast<std::size_t>(c * rows + r + 1)];
            v.y = v.RawY = fresh.depths[uc][static_cast<std::size_t>(r)];
            v.z = fresh.values[uc][static_cast<std::size_t>(r)];
            v.Label = formatNumber(0, true, v.z);
            // As the lattice's build does: no value sits exactly on a level.
            if (std::find(engine.Levels.begin(), engine.Levels.end(), v.z) != engine.Levels.end()) v.z += v.z / 100000.0;
        }
        // The cells on either side of the column use its points.
        std::optional<RectF> changed;
        // Column c is the right side of cell c−1 and the left side of cell c, and each cell has
        // rows−1 rows of two triangles. Example: with 10 rows, row 0 of cell 2 holds triangles 37
        // and 38.
        for (int cell = std::max(0, c - 1); cell <= std::min(c, columns - 2); ++cell)
            for (int r = 0; r + 1 < rows; ++r)
                for (int t : {2 * (cell * (rows - 1) + r) + 1, 2 * (cell * (rows - 1) + r) + 2}) {
                    // The dirty area unites the triangle's old and new bounds, so pixels it no
                    // longer covers are repainted too.
                    const RectF before = bounds[static_cast<std::size_t>(t - 1)];
                    cut(t);
                    const RectF both = unite(before, bounds[static_cast<std::size_t>(t - 1)]);
                    changed = changed ? unite(*changed, both) : both;
                }
        // Each changed column adds one rectangle, merged with any it touches.
        if (changed) addDirtyRect(dirty, *changed);
    }
    // The new lattice becomes the base for the next comparison.
    lattice = std::move(fresh);
    return dirty;
}

ContourPicture ContourSection::picture(double width, double height) const {
    ContourPicture pic;
    pic.width = width;
    pic.height = height;
    // Bands come out in triangle order.
    for (const std::vector<FilledPolygon>& b : bands) pic.bands.insert(pic.bands.end(), b.begin(), b.end());
    return pic;
}

std::vector<SmoothQuad> smoothQuads(const ModelSection& section, const ProfileData& profile) {
    std::vector<SmoothQuad> quads;
    const arofint& cols = section.columnStations;
    // Needs at least two columns; every column has depths, because usesParameter requires them.
    if (!section.HasSection || cols.size() < 2) return quads;
    std::size_t longest = 0;
    for (int s : cols) longest = std::max(longest, profile.stations[static_cast<std::size_t>(s)].depth.size());
    // Common length, then the bottom of the picture as one more boundary so
    // that the half-space reaches it however deep it is set.
    std::vector<arofdouble> depth;
    for (int s : cols) {
        arofdouble d = profile.stations[static_cast<std::size_t>(s)].depth;
        // Example: depths {0, 10} and {0, 5, 20} with MaxDepth 100 become {0, 10, 10, 100} and {0,
        // 5, 20, 100}, so the second quad has zero height at the first station.
        d.resize(longest, d.back());
        d.push_back(std::max(d.back(), section.MaxDepth));
        depth.push_back(std::move(d));
    }
    // Quads run between station positions, not block edges, with corners in the order top-left,
    // top-right, bottom-right, bottom-left. paramAt's clamping lets padded layers reuse the last
    // value.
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

namespace {

RectF quadPixels(const SmoothQuad& q, const SectionAxes& axes) {
    PointF p[4];
    for (std::size_t c = 0; c < 4; ++c) p[c] = axes.toPixel(q.corners[c].x, q.corners[c].y);
    return pixelsAround(boundsOf(p, 4));
}

// The quadrilaterals, then their outlines over them; with `only`, just those
// that reach into it (the fill's clip keeps the rest of the image).
void drawQuads(OffscreenFill& g, const std::vector<SmoothQuad>& quads, const ModelSection& section,
               const SectionAxes& axes, const RectF* only) {
    // With `only`, a quad is skipped unless its widened pixel box overlaps that rectangle.
    auto skipped = [&](const SmoothQuad& q) { return only && !overlaps(quadPixels(q, axes), *only); };
    for (const SmoothQuad& q : quads) {
        if (skipped(q)) continue;
        TexVertex v[4];
        for (std::size_t c = 0; c < 4; ++c) {
            const PointF p = axes.toPixel(q.corners[c].x, q.corners[c].y);
            v[c] = {p.x, p.y, g.ValueToTexCoord(q.values[c])};
        }
        g.fillQuad(v[0], v[1], v[2], v[3]);
    }
    // Outlines come after all fills, so no fill covers them.
    if (!section.drawborder) return;
    for (const SmoothQuad& q : quads) {
        if (skipped(q)) continue;
        for (std::size_t c = 0; c < 4; ++c)
            g.drawLine(axes.toPixel(q.corners[c].x, q.corners[c].y),
                       axes.toPixel(q.corners[(c + 1) % 4].x, q.corners[(c + 1) % 4].y), clBlack);
    }
}

// The scale limits and scale kind are handed to the fill before its palette texture is built from
// the section's palette.
void preparePalette(OffscreenFill& fill, const ModelSection& section) {
    fill.ScaleMin = section.ScaleMin;
    fill.ScaleMax = section.ScaleMax;
    fill.LogScale = section.LogScale;
    fill.BuildPaletteTexture(section.pal);
}

}  // namespace

// A one-off rendering into a fill the caller has already set up; no quads are kept.
void renderSmoothSection(OffscreenFill& fill, const ModelSection& section, const ProfileData& profile,
                         const SectionAxes& axes) {
    preparePalette(fill, section);
    const std::vector<SmoothQuad> quads = smoothQuads(section, profile);
    fill.Render([&](OffscreenFill& g) { drawQuads(g, quads, section, axes, nullptr); });
}

bool SmoothSection::build(const ModelSection& section, const ProfileData& profile, const SectionAxes& axes) {
    // The quads are kept for comparison in update. Returns false when no drawing context of the
    // image size can be created.
    quads = smoothQuads(section, profile);
    if (!fill.CreateContext(static_cast<int>(axes.width), static_cast<int>(axes.height))) return false;
    preparePalette(fill, section);
    fill.Render([&](OffscreenFill& g) { drawQuads(g, quads, section, axes, nullptr); });
    return true;
}

std::optional<DirtyRects> SmoothSection::update(const ModelSection& section, const ProfileData& profile,
                                                const SectionAxes& axes) {
    std::vector<SmoothQuad> fresh = smoothQuads(section, profile);
    // With a changed quad count or no context there is no value, and the caller rebuilds.
    if (!fill.hasContext() || fresh.size() != quads.size()) return std::nullopt;
    DirtyRects dirty;
    // A changed quad dirties its old and new pixel areas together.
    for (std::size_t i = 0; i < fresh.size(); ++i)
        if (fresh[i].corners != quads[i].corners || fresh[i].values != quads[i].values)
            addDirtyRect(dirty, unite(quadPixels(quads[i], axes), quadPixels(fresh[i], axes)));
    quads = std::move(fresh);
    // The rectangles come from pixelsAround and hold whole numbers, so the int casts lose nothing.
    // Each rectangle is redrawn inside its clip with only the quads that reach into it.
    for (const RectF& r : dirty) {
        fill.setClip(static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
                     static_cast<int>(r.bottom));
        fill.clearClip();
        drawQuads(fill, quads, section, axes, &r);
        fill.resetClip();
    }
    return dirty;
}

}  // namespace telvor
