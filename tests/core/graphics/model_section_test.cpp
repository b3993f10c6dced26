/*
 * Tests the model section's static layout and its helpers. SetStations turns a profile's stations
 * into one {left, right} column per station, a depth range, scale limits, levels and fill colours,
 * which colourOf then uses to map a value to a colour. layeredBlocks builds one polygon per layer
 * plus border lines from those columns. The label helpers format and place layer values, and
 * layoutColourBar lays out the legend's bands, ticks and labels. Each test builds its own profile,
 * so the tests share no state.
 */
#include <gtest/gtest.h>

#include "core/graphics/colour_bar.hpp"
#include "core/graphics/colours.hpp"
#include "core/graphics/model_section.hpp"
#include "core/graphics/model_section_blocks.hpp"
#include "core/graphics/section_file.hpp"
#include "graphics_fixtures.hpp"

namespace telvor {

namespace {

// Stations sit at x 0, 100 and 300 with tops 0, 4 and 2. A's last top, 30, is the deepest, and B
// has two layers, so its half-space starts at 14. The parameters are marked present on the profile
// as well as on each station.
ProfileData threeStations() {
    ProfileData p;
    p.stations = {test::modelStation("A", 0, {0, 10, 30}, {100, 10, 1000}),
                  test::modelStation("B", 100, {4, 14}, {100, 50}),
                  test::modelStation("C", 300, {2, 12, 22}, {80, 20, 500})};
    p.paramPresent = {true, true};
    return p;
}

}  // namespace

// Inner column edges fall halfway between neighbours: (0 + 100) / 2 = 50 and (100 + 300) / 2 =
// 200. The outer edges stay at the first and last station's x.
TEST(ModelSection, ColumnsReachHalfwayToTheNeighbours) {
    ProfileData p = threeStations();
    ModelSection m;
    m.SetStations(p);
    EXPECT_EQ(m.Blocks, (arofcomplex{{0, 50}, {50, 200}, {200, 300}}));
    EXPECT_EQ(m.LeftX, 0);
    EXPECT_EQ(m.RightX, 300);
    EXPECT_EQ(m.MinDepth, 0);
    EXPECT_EQ(m.MaxDepth, 30);

    struct Single {
        double x;
        complex block;
    };
    // A lone station gets a column of half its distance from zero on each side: 200 gives 100..300
    // and -50 gives -75..-25. At x 0 it gets 1 on each side instead.
    for (const Single c : {Single{200, {100, 300}}, Single{0, {-1, 1}}, Single{-50, {-75, -25}}}) {
        ProfileData one;
        one.stations = {test::modelStation("S", c.x, {0, 5}, {10, 20})};
        ModelSection s;
        s.SetStations(one);
        EXPECT_EQ(s.Blocks[0], c.block) << c.x;
    }
    // Without the parameter a station has no column; a lone one spans the profile.
    p.stations[0].paramPresent = {false, false};
    p.stations[2].paramPresent = {false, false};
    ModelSection lone;
    lone.SetStations(p);
    EXPECT_EQ(lone.Blocks, (arofcomplex{{-1, -2}, {0, 300}, {-1, -2}}));
    // The depth range stays once set, until the section is refreshed.
    ModelSection keep = m;
    ProfileData deeper = threeStations();
    deeper.stations[0].depth = {0, 10, 80};
    keep.SetStations(deeper);
    EXPECT_EQ(keep.MaxDepth, 30);
    keep.RefreshSection();
    keep.SetStations(deeper);
    EXPECT_EQ(keep.MaxDepth, 80);
}

TEST(ModelSection, ScaleLimitsOfConstantAndUserValues) {
    struct Case {
        const char* what;
        int parameter;
        double value;
        double lo, hi;
        bool log;
    };
    // Constant data is widened: a positive constant by one decade (100 to 1000) or by a factor of
    // ten (5 to 50), and a zero permittivity to 0..10. In each case ten levels come with eleven
    // fill colours: one band below each level and one above the top.
    for (const Case c : {Case{"constant resistivity", 0, 100, 100, 1000, true},
                         Case{"zero permittivity", 1, 0, 0, 10, false},
                         Case{"constant permittivity", 1, 5, 5, 50, false}}) {
        ProfileData p;
        p.stations = {test::modelStation("A", 0, {0, 5}, {c.value, c.value}, {c.value, c.value}),
                      test::modelStation("B", 10, {0, 5}, {c.value, c.value}, {c.value, c.value})};
        ModelSection m;
        m.Parameter = c.parameter;
        m.SetStations(p);
        EXPECT_DOUBLE_EQ(m.ScaleMin, c.lo) << c.what;
        EXPECT_DOUBLE_EQ(m.ScaleMax, c.hi) << c.what;
        EXPECT_EQ(m.LogScale, c.log) << c.what;
        EXPECT_EQ(m.Levels.size(), 10u);
        EXPECT_EQ(m.FillColors.size(), 11u);
    }
    ModelSection m;
    // User limits of 20..200 are used as given. Once UserMax is 1e9, both user limits are dropped
    // and the data range of the three stations (10 to 1000) is used instead.
    m.UseUserLimits = true;
    m.UserMin = 20;
    m.UserMax = 200;
    m.SetStations(threeStations());
    EXPECT_EQ(m.ScaleMin, 20);
    EXPECT_EQ(m.ScaleMax, 200);
    m.UserMax = 1e9;  // beyond the admissible resistivity
    m.SetStations(threeStations());
    EXPECT_EQ(m.ScaleMin, 10);
    EXPECT_EQ(m.ScaleMax, 1000);
}

// A value exactly on Levels[k+1] and a value just above Levels[k] both get FillColors[k+1], so
// band k+1 is the half-open range (Levels[k], Levels[k+1]]. Values of 1 and 1e6 fall below and
// above every level.
TEST(ModelSection, ValueOnALevelTakesTheBandBelowIt) {
    ModelSection m;
    m.SetStations(threeStations());
    for (std::size_t k = 0; k + 1 < m.Levels.size(); ++k) {
        EXPECT_EQ(m.colourOf(m.Levels[k + 1]), m.FillColors[k + 1]);
        EXPECT_EQ(m.colourOf(m.Levels[k] * 1.000001), m.FillColors[k + 1]);
    }
    EXPECT_EQ(m.colourOf(1), m.FillColors.front());
    EXPECT_EQ(m.colourOf(1e6), m.FillColors.back());
}

TEST(ModelSection, LayeredBlocksSpanTheirColumnsAndDepths) {
    const ProfileData p = threeStations();
    ModelSection m;
    m.SetStations(p);
    SectionAxes ax{m.LeftX, m.RightX, m.MinDepth, m.MaxDepth, false, 300, 300};  // one pixel per metre, 10 per m deep
    ax.height = 30;
    const SectionBlocks flat = layeredBlocks(m, p, ax, false);
    // The eight blocks are A's three layers, B's two and C's three, in station order, so index 3
    // is B's first layer and index 4 is B's half-space.
    ASSERT_EQ(flat.blocks.size(), 8u);
    const LayerBlock& b = flat.blocks[3];  // station B, first layer
    EXPECT_EQ(b.station, 1);
    EXPECT_EQ(b.polygon, (std::vector<PointF>{{50, 4}, {200, 4}, {200, 14}, {50, 14}}));
    EXPECT_EQ(flat.blocks[4].polygon[2].y, 30);  // the half-space reaches the bottom
    // Station B's two layers (100, 50) differ in colour: top, middle border; A: three layers all different.
    int bordersOfB = 0;
    for (const Polyline& l : flat.borders) bordersOfB += l.points.front().x == 50;
    EXPECT_EQ(bordersOfB, 3);

    ModelSection noBorder = m;
    noBorder.drawborder = false;
    // With drawborder off, only one model-top line per station remains.
    EXPECT_EQ(layeredBlocks(noBorder, p, ax, false).borders.size(), 3u);  // the model tops only

    // Relief mode without a relief line: the edges meet halfway between neighbouring tops.
    const SectionBlocks relief = layeredBlocks(m, p, ax, true);
    const LayerBlock& r = relief.blocks[3];
    ASSERT_EQ(r.polygon.size(), 6u);
    EXPECT_EQ(r.polygon[0], (PointF{50, 2}));   // left edge: mean of tops 0 and 4
    EXPECT_EQ(r.polygon[1], (PointF{100, 4}));  // at the station its own top
    EXPECT_EQ(r.polygon[2], (PointF{200, 3}));  // right edge: mean of tops 4 and 2
    EXPECT_EQ(r.polygon[3], (PointF{200, 13}));
    EXPECT_EQ(relief.blocks[0].polygon[0], (PointF{0, 0}));  // the first left edge keeps its own top
    // With a relief line the block tops follow it.
    ModelSection withLine;
    // The relief line through (0,0), (150,6) and (300,0) gives height 2 at x 50. The block top
    // then passes through the line's vertex at x 150, not through the station at x 100.
    withLine.SetStations(p, {{0, 0}, {150, 6}, {300, 0}});
    const SectionBlocks outline = layeredBlocks(withLine, p, ax, true, {{0, 0}, {150, 6}, {300, 0}});
    EXPECT_EQ(outline.blocks[3].polygon.front(), (PointF{50, 2}));  // relief 2 at x = 50, layer top = ground
    EXPECT_EQ(outline.blocks[3].polygon[1], (PointF{150, 6}));
}

TEST(ModelSection, LabelsAreRoundedAndShownOnlyWhereTheyFit) {
    struct Case {
        double v;
        const char* text;
    };
    // In these cases, magnitudes of ten and above round to whole numbers written with ".0", 5.27
    // and 0.574 keep one decimal, and 0.0347 keeps one significant digit.
    for (const Case c : {Case{123.4, "123.0"}, Case{5.27, "5.3"}, Case{0.574, "0.6"}, Case{0.0347, "0.03"},
                         Case{0, "0.0"}, Case{-15.6, "-16.0"}})
        EXPECT_EQ(layerLabelText(c.v), c.text) << c.v;
    const RectF box{10, 20, 110, 40};
    // RectF is read as left, top, right and bottom. A 30 by 10 label is centred in the 100 by 20
    // box: x = 10 + (100 - 30) / 2 = 45 and y = 20 + (20 - 10) / 2 = 25.
    EXPECT_EQ(labelPosition(box, 30, 10), (PointF{45, 25}));
    EXPECT_FALSE(labelPosition(box, 80, 10));  // 1.3 x 80 is wider than 100
    EXPECT_FALSE(labelPosition(box, 30, 16));
}

TEST(ModelSection, LabelsHaveAShortFormAndAContrastingColour) {
    // A rounded value that is whole gets a second, shorter form without the decimal. A fractional
    // value has a single form.
    EXPECT_EQ(layerLabelForms(150), (std::vector<std::string>{"150.0", "150"}));
    EXPECT_EQ(layerLabelForms(3), (std::vector<std::string>{"3.0", "3"}));
    EXPECT_EQ(layerLabelForms(0.574), (std::vector<std::string>{"0.6"}));
    EXPECT_EQ(layerLabelForms(5.27), (std::vector<std::string>{"5.3"}));
    EXPECT_EQ(labelColourOn(0xFF0000), clWhite);  // dark blue
    EXPECT_EQ(labelColourOn(0x008000), clWhite);  // the palette's green
    EXPECT_EQ(labelColourOn(0x00FFFF), clBlack);  // yellow
    EXPECT_EQ(labelColourOn(0x0080FF), clBlack);  // orange
}

// The plot runs from y 100 to 200, so the label's y of 144 is the middle (150) less half the
// 12-pixel text height.
TEST(ColourBar, AConstantSectionShowsOneBandWithItsValue) {
    ColourBarRequest r;
    r.plot = {0, 100, 200, 200};
    r.levels = {0.9, 1.8, 2.7};
    r.fillColours = {1, 2, 3, 4};
    r.textHeight = 12;
    r.constant = true;
    r.constantColour = 1;
    const ColourBarLayout l = layoutColourBar(r);
    ASSERT_EQ(l.bands.size(), 1u);
    EXPECT_EQ(l.bands[0].colour, 1);
    EXPECT_TRUE(l.ticks.empty());
    ASSERT_EQ(l.labels.size(), 1u);
    EXPECT_EQ(l.labels[0].text, "all 0");
    EXPECT_EQ(l.labels[0].y, 144);  // beside the middle of the bar
}

// Four levels give five bands of 20 pixels each. The top label, for level 4, sits on y 120 and is
// raised by half the text height to 114. Its x of 226 is 6 pixels past the bar's right edge at
// 220.
TEST(ColourBar, LabelsSkipOverlapsAndZeroReadsZero) {
    ColourBarRequest r;
    r.plot = {0, 100, 200, 200};  // height 100
    r.levels = {-2, 0, 2, 4};
    r.fillColours = {1, 2, 3, 4, 5};
    r.textHeight = 12;
    ColourBarLayout l = layoutColourBar(r);
    ASSERT_EQ(l.bands.size(), 5u);
    EXPECT_EQ(l.bands.front().colour, 5);  // the top band holds the largest values
    EXPECT_EQ(l.bands.front().points[0], (PointF{205, 100}));
    EXPECT_EQ(l.bands.back().points[2], (PointF{220, 200}));
    EXPECT_EQ(l.ticks.size(), 4u);
    ASSERT_EQ(l.labels.size(), 4u);  // 20 pixels apart: room for all
    EXPECT_EQ(l.labels[0].text, "4");
    EXPECT_EQ(l.labels[2].text, "0");
    EXPECT_EQ(l.labels[0].x, 226);
    EXPECT_EQ(l.labels[0].y, 114);
    // Text 30 high does not fit the 20-pixel spacing, so only "4" and "0" keep their labels.
    r.textHeight = 30;  // 20 pixels apart: every second one
    l = layoutColourBar(r);
    ASSERT_EQ(l.labels.size(), 2u);
    EXPECT_EQ(l.labels[1].text, "0");
    // In smooth mode the bar becomes 100 thin bands whose colours are read from the palette table,
    // running from high indices at the top to low indices at the bottom.
    r.smooth = true;
    r.paletteTable = TGradPalette().table();
    l = layoutColourBar(r);
    ASSERT_EQ(l.bands.size(), 100u);
    EXPECT_EQ(l.bands.front().colour, r.paletteTable[249]);
    EXPECT_EQ(l.bands.back().colour, r.paletteTable[3]);
}

// The section file text is the file name on one line, then the four extents as 23-character
// fields. withExtension swaps only the final extension and keeps the directory.
TEST(SectionFile, SecondLineHoldsTheExtentsIn23Characters) {
    EXPECT_EQ(sectionFileText("sec.svg", 0, 1.5, 300, -20),
              "sec.svg\n" + formatScientific23(0) + formatScientific23(1.5) + formatScientific23(300) +
                  formatScientific23(-20) + "\n");
    EXPECT_EQ(withExtension("/a/b/model.tvx", ".sec"), "/a/b/model.sec");
}

}  // namespace telvor
