#pragma once
// Layout of the colour bar right of a section's plot rectangle: bands (or
// palette rows for the smooth image), ticks, level labels that do not
// overlap, the caption position and the frame.

#include <string>
#include <vector>

#include "core/graphics/picture_geometry.hpp"
#include "core/util/types.hpp"

namespace telvor {

struct ColourBarRequest {
    RectF plot;           // the section's plot rectangle
    arofdouble levels;    // ascending
    arofint fillColours;  // levels + 1
    arofint tickColours;  // levels + 2 (indexed as the isoline colours); empty: black ticks
    bool smooth = false;  // palette rows instead of bands
    arofint paletteTable; // the 251 colours of the fill palette, for the smooth rows
    double textHeight = 12;
    // Every value equal: one band in that value's colour, labelled with it,
    // instead of a scale the picture does not use.
    bool constant = false;
    double constantValue = 0.0;
    int constantColour = 0;
};

struct ColourBarLabel {
    std::string text;
    double x = 0.0;  // top-left corner of the text
    double y = 0.0;
};

struct ColourBarLayout {
    RectF frame;
    std::vector<FilledPolygon> bands;  // rectangles; one per pixel row when smooth
    std::vector<Polyline> ticks;
    std::vector<ColourBarLabel> labels;
    PointF captionAt;  // top-left corner of the caption
};

ColourBarLayout layoutColourBar(const ColourBarRequest& r);

}  // namespace telvor
