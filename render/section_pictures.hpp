#pragma once
// Whole, labelled section pictures painted with QPainter: the pseudo-section
// of one data kind and the model section of one layer parameter in any of its
// four drawing modes, with axes, colour bar, station markers and well logs.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <QFont>
#include <QPainter>
#include <QRectF>

#include "core/data/profile.hpp"
#include "core/graphics/contour_engine.hpp"
#include "core/graphics/grad_palette.hpp"
#include "core/graphics/picture_geometry.hpp"
#include "core/graphics/section_axes.hpp"
#include "core/graphics/well_logs.hpp"

namespace telvor::render {

// Limits of a picture's level scale chosen by the user.
struct UserRange {
    double min = 0.0;
    double max = 0.0;
};

// How a picture's level scale is chosen. By default the limits leave out the
// extreme 2 % at either end (they keep the end colours) and positive values
// spanning two decades or more are spaced logarithmically; `dataRange` takes
// the values' own extremes and the kind's own scale instead.
struct ScaleChoice {
    bool forceLog = false;     // logarithmic levels (when the limits are positive)
    bool forceLinear = false;  // linear levels
    bool dataRange = false;
    std::optional<UserRange> range;  // user limits: win over the rest
};

struct PseudoSectionRequest {
    int kind = 0;  // 0 apparent resistivity, 1 and 2 the field components
    int levels = 10;
    ScaleChoice scale;
    bool smooth = false;    // smooth image instead of flat bands
    bool isolines = true;
    bool dataPoints = false;  // the observed points as small dots
    bool colourBar = true;
    int currentStation = -1;
    TGradPalette pal;
    TGradPalette ipal{TGradPalette::ReversedKeys};
    // Axes, tick labels and colour bar; none: the built-in font.
    std::optional<QFont> axisFont;
    // The vertical abscissa: 0 the square root of the period, 1 the frequency
    // (logarithmic, the highest at the top). The frequency is the second
    // abscissa for a kind that holds a table over both (`abscissaKind` 2) when
    // there are two or more of it, else it follows from the periods.
    int abscissa = 0;
    int abscissaIndex = 0;  // row of a table kind, the other abscissa fixed
    std::array<int, 3> abscissaKind{0, 0, 0};
};

// Where a painted pseudo-section put things, for a view's mouse and exports.
struct PseudoSectionLayout {
    bool filled = false;
    QRectF plot;
    SectionAxes axes;  // data → pixels inside `plot`
    arofint markStations;   // profile index of each station marker
    arofdouble markPixels;  // its pixel column inside `plot`
    double scaleMin = 0.0;  // the level scale drawn
    double scaleMax = 0.0;
    bool logScale = false;
    ContourEngine engine;  // the points as triangulated (XYZ export)
};

struct ModelSectionRequest {
    int parameter = 0;  // 0 resistivity, 1 permittivity
    int mode = 0;       // 0 layered, 1 layered under the relief, 2 contour, 3 smooth
    int levels = 10;
    // Model values are few and distinct: the default keeps their whole range
    // (the percentile trimming of pseudo-sections does not apply).
    ScaleChoice scale;
    bool labels = true;
    bool border = true;
    bool colourBar = true;
    int currentStation = -1;
    // A depth range kept by the view (top, bottom); none: from the models.
    std::optional<double> minDepth, maxDepth;
    TGradPalette pal;
    // None: the built-in fonts. The axis font serves the axes and the colour
    // bar; the marks font the layer values, station names and well captions.
    std::optional<QFont> axisFont, marksFont;
    std::vector<carotagedata> wells;  // placed against this profile when drawn; the axes take them in
    // Depths of investigation below each station's model top, by profile
    // index (NaN or missing: none): the standard depth as a line with the
    // model below it faded, the conservative one dashed.
    bool depthOfInvestigation = false;
    std::vector<double> doiStandard, doiConservative;
    // Set when drawn: the plot's extent (position, depth), the wells included.
    RectF shown;
    bool shownLog = false;  // and whether its level scale was logarithmic
};

// Values over a regular grid of two quantities (the model error over two
// model values), drawn as the pseudo-section draws its data: bands and
// isolines, axes and a colour bar.
struct ValueGrid {
    arofdouble x, y;      // node values along each axis, ascending; positive on a logarithmic axis
    bool logX = false, logY = false;
    ararofdouble z;       // z[i][j] at (x[i], y[j]); not finite: the largest finite value
    std::string title;    // above the picture
    std::string xTitle, yTitle, barTitle;
    std::optional<PointF> mark;  // a node marked with a cross (the model itself)
};

struct ValueGridRequest {
    int levels = 12;
    bool smooth = true;
    bool isolines = true;
    TGradPalette pal;
    std::optional<QFont> axisFont;
};

// The plot rectangle inside a section's area (room for axes, colour bar and markers).
QRectF sectionPlotRect(const QRectF& area);

// Each paints into `area` and returns an empty string, or the reason nothing
// could be shown (a notice is painted in its place).
std::string paintPseudoSection(QPainter& p, const QRectF& area, const ProfileData& profile,
                               const PseudoSectionRequest& request, PseudoSectionLayout* layout = nullptr);
std::string paintValueGrid(QPainter& p, const QRectF& area, const ValueGrid& grid, const ValueGridRequest& request);
std::string paintModelSection(QPainter& p, const QRectF& area, const ProfileData& profile,
                              ModelSectionRequest& request);

}  // namespace telvor::render
