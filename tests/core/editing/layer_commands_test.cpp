/*
 * Tests the commands that change a station's layer structure. SplitLayer places a new boundary at
 * the geometric mean of a layer's top and bottom, measured below z. The axis range stands in for
 * the missing top of the first layer and the missing bottom of the half-space. MergeLayers
 * averages two neighbouring layers by their scale kind and adds their thicknesses. DeleteLayer
 * removes a layer and its boundary. Neither merging nor deleting may take a model below two
 * layers. CopyModel and PasteModel move a model onto another station below that station's own top.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/editing/layer_commands.hpp"
#include "tests/core/editing/station_builder.hpp"

using namespace telvor;
using telvor::test::layeredStation;

namespace {

const EditSettings kSettings;

// Tops 5, 15, 45, 105 m below z = 5 (relative 0, 10, 40, 100).
StationData fourLayers() { return layeredStation({10, 20, 30, 40}, {1, 2, 3, 4}, {10, 30, 60}, 5); }

TEST(SplitLayer, NewBoundaryIsTheGeometricMeanOfTheLayersTopAndBottom) {
    struct Case {
        int layer;
        double boundary;  // below z
    };
    const AxisRange axis{1, 10000};
    // Layer 1 spans 10 to 40, so sqrt(10 * 40) = 20. Layer 0's top is 0, so the axis start 1 is
    // used: sqrt(1 * 10). The half-space uses the axis end: sqrt(100 * 10000) = 1000. Layer 7 is
    // treated like the last layer, 3.
    for (const Case c : {Case{1, 20}, Case{0, std::sqrt(10.0)}, Case{3, 1000}, Case{7, 1000}}) {
        StationData s = fourLayers();
        ASSERT_TRUE(SplitLayer(s, c.layer, axis)) << c.layer;
        const int e = std::min(c.layer, 3);
        ASSERT_EQ(s.layerCount(), 5);
        EXPECT_NEAR(s.depth[e + 1] - s.z, c.boundary, 1e-9) << c.layer;
        // Both halves of a split keep the original value.
        EXPECT_EQ(s.params[0][e], s.params[0][e + 1]);
        EXPECT_EQ(s.thick.size(), 4u);
        for (std::size_t k = 0; k < s.thick.size(); ++k) EXPECT_NEAR(s.thick[k], s.depth[k + 1] - s.depth[k], 1e-12);
    }
}

TEST(SplitLayer, UpperHalfStartsFreeAndLowerHalfKeepsTheAttributes) {
    StationData s = fourLayers();
    s.bounds[0][1] = {15, 25};
    s.limits[0][1] = {15, 25};
    s.fixed[1][1] = true;
    s.thickBounds[1] = {20, 40};
    // Layer 1 becomes a new, free upper part at index 1, and its original attributes move down to
    // index 2 with the lower part.
    ASSERT_TRUE(SplitLayer(s, 1, {1, 1000}));
    EXPECT_EQ(s.bounds[0][1], (complex{}));
    EXPECT_FALSE(s.fixed[1][1]);
    EXPECT_EQ(s.bounds[0][2], (complex{15, 25}));
    EXPECT_EQ(s.limits[0][2], (complex{15, 25}));
    EXPECT_TRUE(s.fixed[1][2]);
    EXPECT_EQ(s.thickBounds[1], (complex{}));
    EXPECT_EQ(s.thickBounds[2], (complex{20, 40}));
    EXPECT_EQ(s.depthBounds.size(), 5u);
}

TEST(SplitLayer, RefusedWhenTheAxisEndLiesInsideTheModel) {
    StationData s = fourLayers();
    const StationData before = s;
    // The axis start 20 lies below the first boundary at 10, so no mean can be taken for layer 0.
    EXPECT_FALSE(SplitLayer(s, 0, {20, 1000}));  // axis starts below the first boundary
    EXPECT_FALSE(SplitLayer(s, 3, {1, 50}));     // axis ends above the last top
    EXPECT_FALSE(SplitLayer(s, -1, {1, 1000}));
    // A refused split leaves the model unchanged.
    EXPECT_EQ(s.params, before.params);
    EXPECT_EQ(s.depth, before.depth);
}

TEST(SplitLayer, WithoutAChartTheDefaultRangeGivesARoomyBoundary) {
    StationData s = fourLayers();
    ASSERT_TRUE(SplitLayer(s, 0, defaultAxisRange(s)));
    // The default range starts at 1 for this model, so layer 0 splits at sqrt(1 * 10).
    EXPECT_NEAR(s.depth[1] - s.z, std::sqrt(10.0 * 1.0), 1e-9);
    StationData one = layeredStation({10}, {1}, {});
    ASSERT_TRUE(SplitLayer(one, 0, defaultAxisRange(one)));
    EXPECT_EQ(one.layerCount(), 2);
    EXPECT_GT(one.thick[0], 0);
}

TEST(MergeLayers, AveragesByScaleKindAndAddsTheThicknesses) {
    StationData s = layeredStation({10, 1000, 5}, {2, 4, 9}, {3, 7});
    ASSERT_TRUE(MergeLayers(s, 0, kSettings));
    // sqrt(10 * 1000) = 100 for the logarithmic resistivity, (2 + 4) / 2 = 3 for the linear
    // permittivity, and 3 + 7 = 10 for the thickness.
    EXPECT_NEAR(s.params[0][0], 100, 1e-9);
    EXPECT_NEAR(s.params[1][0], 3, 1e-12);
    EXPECT_EQ(s.thick, (arofdouble{10}));
    EXPECT_EQ(s.depth, (arofdouble{0, 10}));
}

TEST(MergeLayers, OnTheHalfSpaceMergesWithTheLayerAbove) {
    StationData s = layeredStation({10, 20, 1000}, {2, 4, 6}, {3, 7});
    s.bounds[0][2] = {500, 2000};
    ASSERT_TRUE(MergeLayers(s, 2, kSettings));
    ASSERT_EQ(s.layerCount(), 2);
    EXPECT_NEAR(s.params[0][1], 500, 1e-9);  // sqrt(20 * 1000) clamped into the kept bounds
    EXPECT_EQ(s.bounds[0][1], (complex{500, 2000}));
    EXPECT_EQ(s.thick, (arofdouble{3}));
}

TEST(MergeLayers, AFixedLowerLayerKeepsItsValue) {
    StationData s = layeredStation({10, 1000, 5}, {2, 4, 9}, {3, 7});
    s.fixed[0][1] = true;
    ASSERT_TRUE(MergeLayers(s, 0, kSettings));
    // A fixed layer's value wins over the average, and the merged layer stays fixed.
    EXPECT_EQ(s.params[0][0], 1000);
    EXPECT_TRUE(s.fixed[0][0]);
}

TEST(DeleteLayer, RemovesTheLayerAndItsBoundary) {
    StationData s = fourLayers();
    s.depthFixed[3] = true;
    s.depthBounds[1] = {1, 100};
    ASSERT_TRUE(DeleteLayer(s, 1));
    EXPECT_EQ(s.params[0], (arofdouble{10, 30, 40}));
    EXPECT_EQ(s.thick, (arofdouble{10, 60}));
    // Layer 1's 30 m goes, and the layer below moves up: 5, then 5 + 10 = 15, then 15 + 60 = 75.
    EXPECT_EQ(s.depth, (arofdouble{5, 15, 75}));
    // Depth attributes from the deleted layer down start over.
    EXPECT_EQ(s.depthBounds[1], (complex{}));
    EXPECT_FALSE(s.depthFixed[2]);

    StationData h = fourLayers();
    ASSERT_TRUE(DeleteLayer(h, 3));  // the layer above becomes the half-space
    EXPECT_EQ(h.params[0], (arofdouble{10, 20, 30}));
    // The old half-space's thickness entry, 60, is dropped because the new half-space has none.
    EXPECT_EQ(h.thick, (arofdouble{10, 30}));
}

TEST(LayerCommands, ThreeLayersReduceToTwoButNoFurther) {
    // The unary + turns each lambda into a plain function pointer, so both fit in one initializer
    // list.
    for (auto command : {+[](StationData& s, int l) { return DeleteLayer(s, l); },
                         +[](StationData& s, int l) { return MergeLayers(s, l, kSettings); }}) {
        StationData s = layeredStation({10, 20, 30}, {1, 2, 3}, {4, 5});
        EXPECT_TRUE(command(s, 1));
        EXPECT_EQ(s.layerCount(), 2);
        // At two layers every index is refused, including the half-space and -1.
        for (int layer : {0, 1, 2, -1}) EXPECT_FALSE(command(s, layer));
        EXPECT_EQ(s.layerCount(), 2);
        EXPECT_EQ(s.depthFixed.size(), 2u);
    }
}

TEST(PasteModel, LaysTheModelBelowTheTargetsOwnTop) {
    StationData from = fourLayers();
    from.paramPresent = {true, false};
    from.thickFixed[0] = true;
    from.depthFixed[2] = true;
    from.depthBounds[2] = {40, 50};
    StationData clip;
    EXPECT_FALSE(PasteModel(clip, from, kSettings));  // empty clipboard
    CopyModel(from, clip);
    // The target has its own top at z = 20, so the pasted thicknesses 10, 30 and 60 give depths
    // 20, 30, 60 and 120.
    StationData to = layeredStation({1, 1}, {1, 1}, {1}, 20);
    ASSERT_TRUE(PasteModel(clip, to, kSettings));
    EXPECT_EQ(to.params[0], from.params[0]);
    // The clipboard marks permittivity as absent, so the target gets 0 in each layer instead of
    // the source's 1 to 4.
    EXPECT_EQ(to.params[1], (arofdouble{0, 0, 0, 0}));  // unused: the default value
    EXPECT_EQ(to.depth, (arofdouble{20, 30, 60, 120}));
    EXPECT_TRUE(to.thickFixed[0]);
    EXPECT_TRUE(to.depthFixed[2]);
    // The fixed flag on a depth is pasted, but its bounds come back empty.
    EXPECT_EQ(to.depthBounds[2], (complex{}));
}

}  // namespace
