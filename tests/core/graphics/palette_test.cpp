/*
 * Checks the gradient palette's 251-entry colour table and its text form, and how a multigraph
 * style gives curve colours and round-trips its parameter text. Each test builds its own objects,
 * so no state passes between tests.
 */
#include <gtest/gtest.h>

#include "core/graphics/grad_palette.hpp"
#include "core/graphics/multigraph_colours.hpp"

namespace telvor {

TEST(GradPalette, KeysSitAtTheirTableEntriesAndBetweenIsInterpolated) {
    const TGradPalette p;
    const arofint& t = p.table();
    // The four keys split the 250 steps into near-thirds and sit at entries 0, 83, 166 and 250.
    ASSERT_EQ(t.size(), 251u);
    EXPECT_EQ(t[0], clBlue);
    EXPECT_EQ(t[83], clGreen);
    EXPECT_EQ(t[166], clYellow);
    EXPECT_EQ(t[250], clRed);
    // Halfway between yellow (255,255,0) and red (255,0,0) at 166 and 250.
    EXPECT_EQ(t[208], rgbColour(255, 128, 0));
    // stripColour(i, n) puts strip 0 at the first entry and strip n - 1 at the last.
    EXPECT_EQ(p.stripColour(0, 101), clBlue);
    EXPECT_EQ(p.stripColour(100, 101), clRed);
}

TEST(GradPalette, TextFormRoundTripsAndMalformedTextIsIgnored) {
    TGradPalette p({1, 2, 3, 16777215});
    EXPECT_EQ(p.toText(), "1 2 3 16777215");
    TGradPalette q;
    EXPECT_TRUE(q.fromText("  1 2\t3 16777215 "));
    EXPECT_EQ(q, p);
    // Three or five numbers, a non-integer token and empty text all fail, and r must still equal a
    // default palette, so a failed parse keeps no partial keys.
    for (const char* bad : {"1 2 3", "1 2 3 4 5", "1 2 x 4", "1 2 3.5 4", ""}) {
        TGradPalette r;
        EXPECT_FALSE(r.fromText(bad)) << bad;
        EXPECT_EQ(r, TGradPalette()) << bad;
    }
}

TEST(MultigraphColours, StylesGiveKeysConstantOrRandomColours) {
    MultigraphStyle s;
    EXPECT_EQ(curveColours(s, 2, {}), (arofint{clRed, clYellow}));
    const arofint five = curveColours(s, 5, {});
    EXPECT_EQ(five.front(), clRed);
    EXPECT_EQ(five.size(), 5u);
    s.colourStyle = 1;
    s.constantColour = 0x123456;
    EXPECT_EQ(curveColours(s, 3, {}), (arofint{0x123456, 0x123456, 0x123456}));
    s.colourStyle = 2;
    // The random table has 10001 entries, and with colourStyle 2 curve i takes entry i.
    const arofint table = randomColourTable(7);
    ASSERT_EQ(table.size(), 10001u);
    EXPECT_EQ(curveColours(s, 2, table), (arofint{table[0], table[1]}));
    for (int c : table) ASSERT_TRUE(c >= 0 && c < 2147483647);
}

TEST(MultigraphColours, ParameterTextRoundTrips) {
    MultigraphStyle s;
    EXPECT_EQ(s.toText(), "255 65535 32768 16711680 0 0 1 0 0 0 16777215 0");
    MultigraphStyle t;
    t.colourStyle = 2;
    t.lineOverride = true;
    MultigraphStyle u;
    ASSERT_TRUE(u.fromText(t.toText()));
    EXPECT_EQ(u, t);
    // A failed parse leaves u as it was.
    EXPECT_FALSE(u.fromText("1 2 3"));
    EXPECT_EQ(u, t);
}

}  // namespace telvor
