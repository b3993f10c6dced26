#pragma once
// Pieces the section pictures share: the title, the choice of the level
// scale and the colour bar drawn for it.

#include <string>

#include <QPainter>
#include <QRectF>

#include "core/graphics/colour_bar.hpp"
#include "core/graphics/grad_palette.hpp"
#include "render/section_pictures.hpp"

namespace telvor::render::detail {

struct Caption {
    std::string title;  // above the picture
    std::string bar;    // over the colour bar
};

struct ChosenScale {
    double min = 0.0;
    double max = 0.0;
    bool log = false;
    bool constant = false;
    double constantValue = 0.0;
    friend bool operator==(const ChosenScale&, const ChosenScale&) = default;
};

void paintTitle(QPainter& p, const QRectF& area, const std::string& title, const QFont& font);

// The level scale a picture uses: user limits, else the data's own range
// (`ownMin`..`ownMax` with `ownLog`, as the section computed it) or the
// readable default from the values.
ChosenScale chooseScale(const ScaleChoice& c, const arofdouble& values, bool logByDefault, bool trim, double ownMin,
                        double ownMax, bool ownLog);

// `font`: the colour bar's labels, which its layout spaces.
ColourBarLayout barFor(const QRectF& plot, const arofdouble& levels, const arofint& fill, const arofint& ticks,
                       bool smooth, const TGradPalette& pal, const ChosenScale& scale, const QFont& font);

}  // namespace telvor::render::detail
