#pragma once
// Layered drawing of the model section: one block per station and layer, flat
// (mode 0) or following the relief (mode 1), with borders and value labels.

#include <optional>
#include <string>
#include <vector>

#include "core/graphics/model_section.hpp"
#include "core/graphics/picture_geometry.hpp"
#include "core/graphics/section_axes.hpp"

namespace telvor {

struct LayerBlock {
    int station = 0;  // profile index
    int layer = 0;
    double value = 0.0;
    int colour = 0;
    std::vector<PointF> polygon;  // image pixels
    RectF labelBox;               // where the value label is centred
};

struct SectionBlocks {
    std::vector<LayerBlock> blocks;
    std::vector<Polyline> borders;  // black
};

// Blocks of every station with the parameter in the image of `axes`
// (which should span LeftX..RightX and MinDepth..MaxDepth).
SectionBlocks layeredBlocks(const ModelSection& section, const ProfileData& profile, const SectionAxes& axes,
                            bool relief, const arofcomplex& reliefLine = {});
// The blocks and borders of column k alone (k indexes columnStations), as
// layeredBlocks draws them: a column depends on its own model and, under the
// relief, on its neighbours' model tops.
void appendColumnBlocks(SectionBlocks& out, const ModelSection& section, const ProfileData& profile,
                        const SectionAxes& axes, bool relief, std::size_t k, const arofcomplex& reliefLine = {});

// The value as written into its block.
std::string layerLabelText(double v);

// The forms of a block's label, longest first: the written value and, when it
// ends in zero decimals ("150.0"), the shorter whole number ("150").
std::vector<std::string> layerLabelForms(double v);

// Black or white, whichever reads better on a fill colour (0x00BBGGRR).
int labelColourOn(int fill);

// Top-left corner of a label of the given size, or none when it does not fit.
std::optional<PointF> labelPosition(const RectF& box, double textWidth, double textHeight);

}  // namespace telvor
