#pragma once
// QPainter helpers shared by the section pictures: colours, geometry,
// axes, colour bar and station markers.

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

// Bands (no outlines) and isolines of a contour picture drawn at `origin`.
void paintContourPicture(QPainter& p, const ContourPicture& pic, QPointF origin);

struct AxisLayout {
    SectionAxes axes;
    std::string bottomTitle;
    std::string leftTitle;
};

// Frame, ticks and labels of both axes around `plot`, whose pixels follow `axes`.
void paintAxes(QPainter& p, const QRectF& plot, const AxisLayout& layout);

// Colour bar right of `plot`; `caption` may carry a subscript after '_'.
void paintColourBar(QPainter& p, const ColourBarLayout& layout, const std::string& caption);

struct StationMark {
    double x = 0.0;  // pixel column inside the plot
    std::string name;
    bool current = false;
};

// Down-triangles along the plot's top edge with the names turned upward.
void paintStationMarks(QPainter& p, const QRectF& plot, const std::vector<StationMark>& marks, QColor colour);

// Centred notice for a section that has nothing to show.
void paintNotice(QPainter& p, const QRectF& area, const std::string& text);

}  // namespace telvor::render
