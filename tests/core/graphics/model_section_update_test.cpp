// The interpolated modes of the model section kept between edits: an update
// from changed models gives what a build from them gives, and says where.

#include <gtest/gtest.h>

#include <cmath>

#include "core/graphics/colours.hpp"
#include "core/graphics/model_section_fill.hpp"
#include "graphics_fixtures.hpp"

namespace telvor {

namespace {

// Seven stations 20 m apart (x 0..120) with tops cycling through 1, 2 and 3 and four boundaries
// each. The third boundary grows with the station index, so layer thicknesses and values differ
// from column to column.
ProfileData sevenStations() {
    ProfileData p;
    for (int s = 0; s < 7; ++s) {
        const double top = 1.0 + (s % 3);
        p.stations.push_back(test::modelStation("S" + std::to_string(s), 20.0 * s,
                                                {top, top + 4, top + 9 + s, top + 15},
                                                {10.0 + s, 300.0 - 20 * s, 40.0, 5.0 + s}));
    }
    return p;
}

// SetStations derives a depth range, which is then replaced by a fixed 0..30 so the section
// matches Axes in every test.
ModelSection sectionOf(const ProfileData& p) {
    ModelSection m;
    m.SetStations(p);
    m.MinDepth = 0.0;
    m.MaxDepth = 30.0;
    return m;
}

// Axes maps 0..120 m onto 240 pixels, two per metre, and 0..30 m onto 120 pixels, four per metre.
const SectionAxes Axes{0.0, 120.0, 0.0, 30.0, false, 240.0, 120.0};

bool sameBands(const std::vector<FilledPolygon>& a, const std::vector<FilledPolygon>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].colour != b[i].colour || a[i].points != b[i].points) return false;
    return true;
}

// All four rectangle edges are inclusive.
bool inside(const PointF& p, const DirtyRects& rects) {
    for (const RectF& r : rects)
        if (p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom) return true;
    return false;
}

}  // namespace

TEST(ModelSectionContourUpdate, RecutTrianglesEqualABuildAndLieInTheDirtyRects) {
    ProfileData p = sevenStations();
    const ModelSection m = sectionOf(p);
    ContourSection kept;
    kept.build(m, p, Axes);
    ASSERT_GT(kept.engine.TriangleCount, 0);
    // The copy taken before the edit is what lets the loop below tell which triangles changed
    // their bands.
    const ContourSection before = kept;

    p.stations[3].params[0][1] = 7.0;
    p.stations[3].depth[2] += 1.5;
    // update returns no value when a full build is needed. Otherwise it returns the rectangles it
    // redrew.
    const std::optional<DirtyRects> dirty = kept.update(m, p);
    ASSERT_TRUE(dirty);
    ASSERT_FALSE(dirty->empty());
    ContourSection built;
    built.build(m, p, Axes);
    ASSERT_EQ(kept.bands.size(), built.bands.size());
    for (std::size_t t = 0; t < built.bands.size(); ++t) {
        EXPECT_TRUE(sameBands(kept.bands[t], built.bands[t])) << "triangle " << t + 1;
        // A triangle whose bands changed lies in the dirty rectangles, before and after.
        if (!sameBands(before.bands[t], built.bands[t]))
            for (const std::vector<FilledPolygon>* bands : {&before.bands[t], static_cast<const std::vector<FilledPolygon>*>(&built.bands[t])})
                for (const FilledPolygon& f : *bands)
                    for (const PointF& q : f.points) EXPECT_TRUE(inside(q, *dirty)) << "triangle " << t + 1;
    }
    // Columns 2..4 at most: the stations at 40..80 m, 80..160 pixels, with the rounding margin.
    for (const RectF& r : *dirty) {
        EXPECT_GE(r.left, 80.0 - 3);
        EXPECT_LE(r.right, 160.0 + 3);
    }
}

TEST(ModelSectionContourUpdate, AMovedExtentOrRowCountNeedsABuild) {
    ProfileData p = sevenStations();
    const ModelSection m = sectionOf(p);
    ContourSection kept;
    kept.build(m, p, Axes);
    ProfileData higher = p;
    // The lowest other top is 1, so a top of 0.5 grows the lattice's extent and update must
    // refuse. Likewise six extra boundaries per station raise the row count.
    higher.stations[4].depth[0] = 0.5;  // above every other top: the lattice's extent grows
    EXPECT_FALSE(kept.update(m, higher));
    ProfileData more = p;
    for (int s = 0; s < 7; ++s) {  // many more boundaries: more rows
        StationData& st = more.stations[static_cast<std::size_t>(s)];
        for (int k = 0; k < 6; ++k) {
            st.depth.push_back(st.depth.back() + 1.0);
            st.params[0].push_back(20.0);
        }
    }
    EXPECT_FALSE(kept.update(m, more));
}

TEST(ModelSectionSmoothUpdate, RedrawnPartsEqualARenderAndTheRestIsKept) {
    ProfileData p = sevenStations();
    ModelSection m = sectionOf(p);
    // Both border settings are tried, since borders are drawn over the fill and have to be redrawn
    // inside the dirty rectangles too.
    for (const bool border : {false, true}) {
        SCOPED_TRACE(border ? "with borders" : "without borders");
        m.drawborder = border;
        SmoothSection kept;
        ASSERT_TRUE(kept.build(m, p, Axes));
        const RgbImage before = kept.fill.image();
        ProfileData edited = p;
        edited.stations[0].params[0][2] = 250.0;
        edited.stations[5].depth[1] -= 2.0;
        const std::optional<DirtyRects> dirty = kept.update(m, edited, Axes);
        ASSERT_TRUE(dirty);
        SmoothSection built;
        built.build(m, edited, Axes);
        const RgbImage& a = kept.fill.image();
        const RgbImage& b = built.fill.image();
        int differing = 0, changedOutside = 0;
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) {
                differing += a.pixel(x, y) != b.pixel(x, y);
                // Pixels are tested at their centres (x + 0.5). Any pixel that differs from the
                // image before the edit must lie in a dirty rectangle.
                if (before.pixel(x, y) != b.pixel(x, y) && !inside({x + 0.5, y + 0.5}, *dirty)) ++changedOutside;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(changedOutside, 0);
    }
    ProfileData deeper = p;
    // Adding a boundary to one station changes the lattice's shape, so update refuses and a build
    // is needed.
    deeper.stations[2].depth.push_back(29.0);  // one more boundary everywhere
    deeper.stations[2].params[0].push_back(8.0);
    SmoothSection kept;
    kept.build(m, p, Axes);
    EXPECT_FALSE(kept.update(m, deeper, Axes));
}

TEST(OffscreenFill, ClippedDrawingSetsThePixelsOfTheWholeDrawingInsideTheClip) {
    auto draw = [](OffscreenFill& g) {
        g.fillTriangle({1.3, 2.2, 0.0}, {37.8, 5.1, 0.5}, {12.4, 28.9, 1.0});
        g.drawLine({0.5, 30.5}, {39.2, 0.7}, clBlack);
    };
    OffscreenFill whole, clipped;
    for (OffscreenFill* g : {&whole, &clipped}) {
        g->CreateContext(40, 32);
        g->BuildPaletteTexture(TGradPalette{});
    }
    whole.Render(draw);
    clipped.Render(draw);
    // clearClip whitens only the clip rectangle. After the whole drawing is redrawn, the image
    // matches the unclipped render only if nothing outside the clip was touched.
    clipped.setClip(10, 8, 25, 20);
    clipped.clearClip();
    for (int y = 8; y < 20; ++y)
        for (int x = 10; x < 25; ++x) EXPECT_EQ(clipped.image().pixel(x, y), clWhite);
    draw(clipped);
    clipped.resetClip();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 40; ++x) EXPECT_EQ(clipped.image().pixel(x, y), whole.image().pixel(x, y)) << x << "," << y;
}

}  // namespace telvor
