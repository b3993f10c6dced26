#pragma once
// QPainter helpers shared by the section pictures: colours, geometry,
// axes, colour bar and station markers.

#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPolygonF>
#include <QRectF>

#include "core/graphics/colour_bar.hpp"
#include "core/graphics/contour_engine.hpp"
#include "core/graphics/offscreen_fill.hpp"
#include "core/graphics/picture_geometry.hpp"
#include "core/graphics/section_axes.hpp"

namespace telvor::render {

// 0x00BBGGRR → QColor.
inline QColor toQColor(int c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QPolygonF toPolygon(const std::vector<PointF>& points, QPointF offset = {});
QImage toQImage(const RgbImage& image);

// Fonts by pixel size, so pictures and SVG files agree.
QFont axisFont();   // colour-bar and axis labels
QFont marksFont();  // layer values, station names
QFont titleFont();
// A chosen font in the same pixel measure (its points at 96 dpi), or `builtIn`
// when none was chosen.
QFont pictureFont(const std::optional<QFont>& chosen, const QFont& builtIn);
// The picture title that goes with an axis font: the built-in title, or the
// chosen family in bold two pixels larger.
QFont titleFontFor(const std::optional<QFont>& axis);

// Bands (no outlines) and isolines of a contour picture drawn at `origin`.
void paintContourPicture(QPainter& p, const ContourPicture& pic, QPointF origin);

struct AxisLayout {
    SectionAxes axes;
    std::string bottomTitle;
    std::string leftTitle;
    QFont font = axisFont();
};

// Frame, ticks and labels of both axes around `plot`, whose pixels follow `axes`.
void paintAxes(QPainter& p, const QRectF& plot, const AxisLayout& layout);

// Colour bar right of `plot`; `caption` may carry a subscript after '_'.
// The caption is three pixels larger than `font`, its subscript two smaller.
void paintColourBar(QPainter& p, const ColourBarLayout& layout, const std::string& caption,
                    const QFont& font = axisFont());

struct StationMark {
    double x = 0.0;  // pixel column inside the plot
    std::string name;
    bool current = false;
};

// Down-triangles along the plot's top edge with the names turned upward.
void paintStationMarks(QPainter& p, const QRectF& plot, const std::vector<StationMark>& marks, QColor colour,
                       const QFont& font = marksFont());

// Centred notice for a section that has nothing to show.
void paintNotice(QPainter& p, const QRectF& area, const std::string& text);

}  // namespace telvor::render
