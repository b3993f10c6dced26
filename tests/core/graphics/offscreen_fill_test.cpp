/*
 * Tests OffscreenFill, which rasterises triangles, quads and lines into an RGB image. Each vertex
 * carries a texture coordinate from ValueToTexCoord that selects a palette colour, so the order of
 * calls is CreateContext, BuildPaletteTexture, setting the scale, then Render with a drawing
 * callback.
 */
#include <gtest/gtest.h>

#include "core/graphics/offscreen_fill.hpp"

namespace telvor {

namespace {

// The scale is set after the palette texture, in the order the other tests rely on.
OffscreenFill fillOf(int w, int h, double lo, double hi, bool log) {
    OffscreenFill f;
    f.CreateContext(w, h);
    f.BuildPaletteTexture(TGradPalette{});
    f.ScaleMin = lo;
    f.ScaleMax = hi;
    f.LogScale = log;
    return f;
}

}  // namespace

TEST(OffscreenFill, ScaleEndsTakeTheEndColoursAndValuesBeyondClamp) {
    OffscreenFill f = fillOf(4, 4, 1, 1000, true);
    const TGradPalette pal;
    struct Case {
        double v;
        int colour;
    };
    // Values beyond either end take that end's colour. This includes -3 and 0.01 on the 1..1000
    // log scale.
    for (const Case c : {Case{1000, clRed}, Case{1, clBlue}, Case{5000, clRed}, Case{0.01, clBlue}, Case{-3, clBlue}}) {
        f.Render([&](OffscreenFill& g) {
            const double s = g.ValueToTexCoord(c.v);
            g.fillQuad({0, 0, s}, {4, 0, s}, {4, 4, s}, {0, 4, s});
        });
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) ASSERT_EQ(f.image().pixel(x, y), c.colour) << c.v << " at " << x << "," << y;
    }
    OffscreenFill lin = fillOf(1, 1, -5, 5, false);
    // The coordinate runs from the maximum down: on -5..5, the value 5 gives 0, -5 gives 1 and 0
    // gives 0.5.
    EXPECT_DOUBLE_EQ(lin.ValueToTexCoord(5), 0);
    EXPECT_DOUBLE_EQ(lin.ValueToTexCoord(-5), 1);
    EXPECT_DOUBLE_EQ(lin.ValueToTexCoord(0), 0.5);
}

TEST(OffscreenFill, LogScaleInterpolatesTheLogarithmAcrossAPrimitive) {
    // A 10-pixel strip from value 1 (x = 0) to 100 (x = 10) on a 1 .. 1000 scale:
    // the pixel whose centre is halfway, x = 5, shows the colour of 10.
    OffscreenFill f = fillOf(11, 2, 1, 1000, true);
    f.Render([](OffscreenFill& g) {
        const double s1 = g.ValueToTexCoord(1), s100 = g.ValueToTexCoord(100);
        g.fillQuad({0.5, 0, s1}, {10.5, 0, s100}, {10.5, 2, s100}, {0.5, 2, s1});
    });
    // The centre of pixel 5 is at 5.5, half of the way from 0.5 to 10.5. Interpolating in log
    // space gives 10 there, while a linear interpolation would give 50.5.
    EXPECT_EQ(f.image().pixel(5, 0), f.colourOfTexCoord(f.ValueToTexCoord(10)));
    EXPECT_NE(f.image().pixel(5, 0), f.colourOfTexCoord(f.ValueToTexCoord(50.5)));  // not the linear midpoint
    EXPECT_EQ(f.image().pixel(0, 1), clBlue);
    EXPECT_EQ(f.image().pixel(10, 1), f.colourOfTexCoord(f.ValueToTexCoord(100)));
}

TEST(OffscreenFill, NeighbouringTrianglesLeaveNoGapsAndTheRestStaysWhite) {
    OffscreenFill f = fillOf(20, 10, 0, 1, false);
    f.Render([](OffscreenFill& g) {
        // A fan of thin triangles over the left half: no pixel may be missed.
        for (int i = 0; i < 7; ++i)
            g.fillTriangle({0, 0, 0.5}, {10, i * 10.0 / 7, 0.5}, {10, (i + 1) * 10.0 / 7, 0.5});
        g.fillTriangle({0, 0, 0.5}, {10, 10, 0.5}, {0, 10, 0.5});
        g.fillTriangle({15, 0, 0.5}, {15, 10, 0.5}, {15, 5, 0.5});  // no area: nothing
        g.drawLine({12.5, -100}, {12.5, 100}, clBlack);
    });
    // The left 10 by 10 half is fully covered by the fan and the closing triangle. The zero-area
    // triangle adds nothing, and the line at x 12.5 blackens column 12. That leaves 100 - 10 = 90
    // white pixels on the right.
    int filled = 0, black = 0, white = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            const int c = f.image().pixel(x, y);
            if (x < 10) {
                EXPECT_NE(c, clWhite) << x << "," << y;
            }
            filled += x < 10;
            black += c == clBlack;
            white += c == clWhite;
        }
    EXPECT_EQ(filled, 100);
    EXPECT_EQ(black, 10);
    EXPECT_EQ(white, 90);
}

TEST(OffscreenFill, EmptyRectangleMakesNoImageAndDrawsNothing) {
    OffscreenFill f;
    // With a zero width, CreateContext fails, so the later calls leave no context and an empty
    // image.
    EXPECT_FALSE(f.CreateContext(0, 50));
    f.BuildPaletteTexture(TGradPalette{});
    f.Render([](OffscreenFill& g) { g.fillTriangle({0, 0, 0}, {5, 0, 0}, {0, 5, 0}); });
    EXPECT_FALSE(f.hasContext());
    EXPECT_TRUE(f.image().rgb.empty());
}

}  // namespace telvor
